/*
 * Translates the engine's JSON document into a v2ray configuration. parseDocument checks that the
 * text is a JSON object. translateDocument maps each inbound, mixed or socks to socks and direct
 * to dokodemo-door, with listen ports passed through PortMoves. When experimental.v2ray_api is
 * present, it also adds the stats API, the counting policy, the API's own inbound and a routing
 * rule for it. All traffic leaves through one freedom outbound; findRemoteServer only records the
 * server that directNotice names. Every validation failure throws a DocumentError naming the
 * place, such as inbound "tag".
 */
#include "core_config.h"

#include <algorithm>

namespace xray_stand_in {
namespace {

using nlohmann::json;

enum class Kind { text, list, wholeNumber };

bool hasKind(const json& value, Kind kind) {
    switch (kind) {
    case Kind::text:
        return value.is_string();
    case Kind::list:
        return value.is_array();
    case Kind::wholeNumber:
        return value.is_number_integer();
    }
    // Reached only for a value outside the three listed kinds.
    return false;
}

// Returns a reference into `object`. A missing key or a wrong type throws, for example: inbound
// "mix" has "listen" of the wrong type (number).
const json& member(const json& object, const char* key, Kind kind, const std::string& where) {
    const auto found = object.find(key);
    if (found == object.end()) {
        throw DocumentError(where + " lacks \"" + key + "\"");
    }
    if (!hasKind(*found, kind)) {
        throw DocumentError(where + " has \"" + key + "\" of the wrong type (" + found->type_name() + ")");
    }
    return *found;
}

// A float such as 443.0 fails the integer check; 0 and 70000 fail the range check.
std::uint16_t portMember(const json& object, const char* key, const std::string& where) {
    const auto& value = member(object, key, Kind::wholeNumber, where);
    const auto number = value.get<std::int64_t>();
    if (number < 1 || number > 65535) {
        throw DocumentError(where + " has \"" + key + "\" " + std::to_string(number) + ", not a port");
    }
    return static_cast<std::uint16_t>(number);
}

struct Endpoint {
    std::string host;
    std::uint16_t port = 0;
};

// "127.0.0.1:8194" or "[::1]:8194".
Endpoint splitEndpoint(const std::string& text, const std::string& where) {
    // Splitting at the last colon lets "[::1]:8194" give host "[::1]", whose brackets are stripped
    // below, leaving "::1". Text without a colon, or with an empty host as in ":8194", is refused.
    const auto colon = text.rfind(':');
    const auto port =
        colon == std::string::npos ? std::nullopt : parsePort(std::string_view(text).substr(colon + 1));
    if (!port || colon == 0) {
        throw DocumentError(where + " \"" + text + "\" is not HOST:PORT");
    }
    auto host = text.substr(0, colon);
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    return {host, *port};
}

bool isIpLiteral(const std::string& host) {
    return std::all_of(host.begin(), host.end(),
                       [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ||
                                  c == '.' || c == ':';
                       }) &&
           host.find_first_of(".:") != std::string::npos;
}

// No stats section, a non-object one, or one whose "enabled" is not true gives no counted
// inbounds. When stats are enabled, "inbounds" must be a list of text.
std::vector<std::string> countedInbounds(const json& api) {
    std::vector<std::string> tags;
    const auto stats = api.find("stats");
    if (stats == api.end() || !stats->is_object() || stats->value("enabled", false) != true) {
        return tags;
    }
    const auto& list = member(*stats, "inbounds", Kind::list, "\"v2ray_api\" \"stats\"");
    for (const auto& tag : list) {
        if (!tag.is_string()) {
            throw DocumentError("\"v2ray_api\" \"stats\" \"inbounds\" holds a non-text entry");
        }
        tags.push_back(tag.get<std::string>());
    }
    return tags;
}

json translateInbound(const json& inbound, std::size_t index, const std::vector<std::string>& counted,
                      const PortMoves& moves) {
    // The place name starts as the index and becomes the tag once a text tag is found.
    std::string where = "inbound " + std::to_string(index);
    if (!inbound.is_object()) {
        throw DocumentError(where + " is not an object");
    }
    std::string tag;
    if (const auto found = inbound.find("tag"); found != inbound.end() && found->is_string()) {
        tag = found->get<std::string>();
        where = "inbound \"" + tag + "\"";
    }
    const auto& type = member(inbound, "type", Kind::text, where).get_ref<const std::string&>();
    // Only the listen port goes through the moves. The override port below is a destination and is
    // kept as written.
    json result{{"listen", member(inbound, "listen", Kind::text, where)},
                {"port", moves.apply(portMember(inbound, "listen_port", where))}};
    if (type == "mixed" || type == "socks") {
        result["protocol"] = "socks";
        // The socks inbound takes no authentication and relays UDP.
        result["settings"] = {{"auth", "noauth"}, {"udp", true}};
    } else if (type == "direct") {
        result["protocol"] = "dokodemo-door";
        result["settings"] = {{"address", member(inbound, "override_address", Kind::text, where)},
                              {"port", portMember(inbound, "override_port", where)},
                              {"network", "tcp,udp"}};
    } else {
        throw DocumentError(where + " has type \"" + type + "\", which this core cannot serve");
    }
    // v2ray counts the traffic of every tagged inbound, so only the listed ones carry their tag.
    if (std::find(counted.begin(), counted.end(), tag) != counted.end()) {
        result["tag"] = tag;
    }
    return result;
}

std::string findRemoteServer(const json& document) {
    const auto route = document.find("route");
    const auto outbounds = document.find("outbounds");
    if (route == document.end() || !route->is_object() || outbounds == document.end() || !outbounds->is_array()) {
        // An empty result means the remote server could not be determined from the document.
        return {};
    }
    const auto finalTag = route->find("final");
    if (finalTag == route->end() || !finalTag->is_string()) {
        return {};
    }
    for (const auto& outbound : *outbounds) {
        if (outbound.is_object() && outbound.value("tag", json()) == *finalTag) {
            const auto server = outbound.value("server", json());
            const auto port = outbound.value("server_port", json());
            if (server.is_string() && port.is_number_integer()) {
                return server.get<std::string>() + ":" + std::to_string(port.get<std::int64_t>());
            }
        }
    }
    return {};
}

} // namespace

nlohmann::json parseDocument(std::string_view text) {
    // Parsing with exceptions off yields a discarded value for invalid JSON, which is turned into
    // a DocumentError here.
    auto document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        throw DocumentError("the document is not valid JSON");
    }
    if (!document.is_object()) {
        throw DocumentError("the document is not a JSON object");
    }
    return document;
}

CoreConfig translateDocument(const nlohmann::json& document, const PortMoves& moves) {
    json api;
    // An "experimental" that is missing or not an object is ignored, but a "v2ray_api" that is not
    // an object is refused.
    if (const auto experimental = document.find("experimental");
        experimental != document.end() && experimental->is_object()) {
        if (const auto found = experimental->find("v2ray_api"); found != experimental->end()) {
            if (!found->is_object()) {
                throw DocumentError("\"v2ray_api\" is not an object");
            }
            api = *found;
        }
    }
    const auto counted = api.is_object() ? countedInbounds(api) : std::vector<std::string>{};

    json inbounds = json::array();
    // Inbounds are required and are translated in order; the index names an untagged inbound in
    // error messages.
    const auto& documentInbounds = member(document, "inbounds", Kind::list, "the document");
    for (std::size_t i = 0; i < documentInbounds.size(); ++i) {
        inbounds.push_back(translateInbound(documentInbounds[i], i, counted, moves));
    }

    // The single freedom outbound sends all traffic out directly, which is what directNotice
    // reports.
    json v2ray{{"log", {{"loglevel", "warning"}}},
               {"inbounds", std::move(inbounds)},
               {"outbounds", json::array({{{"tag", "direct"}, {"protocol", "freedom"}}})}};
    if (api.is_object()) {
        const auto listen = member(api, "listen", Kind::text, "\"v2ray_api\"").get<std::string>();
        auto endpoint = splitEndpoint(listen, "\"v2ray_api\" \"listen\"");
        // The API port goes through the same moves as the inbound ports, so the API inbound and
        // its routing rule use the moved port.
        endpoint.port = moves.apply(endpoint.port);
        v2ray["api"] = {{"tag", "api"}, {"services", {"StatsService"}}};
        v2ray["stats"] = json::object();
        v2ray["policy"] = {{"system", {{"statsInboundUplink", true}, {"statsInboundDownlink", true}}}};
        // The service's own inbound stays untagged so that the statistics reader's calls never count as
        // traffic; its calls are routed to the service by their destination instead.
        v2ray["inbounds"].push_back(
            {{"listen", endpoint.host},
             {"port", endpoint.port},
             {"protocol", "dokodemo-door"},
             {"settings", {{"address", endpoint.host}, {"port", endpoint.port}, {"network", "tcp"}}}});
        // The rule matches calls to the API's destination port and host and sends them to the
        // "api" outbound, which the "api" section names as its tag.
        json rule{{"type", "field"}, {"port", std::to_string(endpoint.port)}, {"outboundTag", "api"}};
        if (isIpLiteral(endpoint.host)) {
            rule["ip"] = {endpoint.host};
        } else {
            // "full:" makes v2ray match the host name exactly, not its subdomains.
            rule["domain"] = {"full:" + endpoint.host};
        }
        v2ray["routing"] = {{"rules", json::array({rule})}};
    }
    return {std::move(v2ray), findRemoteServer(document)};
}

std::string directNotice(const CoreConfig& config) {
    // When no remote server was found, the notice uses a generic phrase in its place.
    const auto server = config.remoteServer.empty() ? std::string("the document's server") : config.remoteServer;
    return "xray stand-in: traffic goes out directly from this machine through Debian's v2ray, not through the "
           "remote server " +
           server;
}

} // namespace xray_stand_in
