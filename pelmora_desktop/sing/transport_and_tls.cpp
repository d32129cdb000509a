/*
 * Turns a link's stream settings into the sing-box "tls" and "transport" objects. prepareTls reads
 * only the security fields. prepareTransport picks a transport by network and hands the path to
 * setPathForSingBoxTransport, which reads it through parseSingBoxPathToURL and adds an early-data
 * size when the query carries a positive "ed".
 */
#include "sing/transport_and_tls.h"

#include "sing/optional_json.h"
#include "utils/decimal.h"
#include "utils/decode_errors.h"

using nlohmann::ordered_json;

namespace {

bool isNonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty();
}

// The host name of the HTTP and WebSocket transports: the stream's host, else its TLS server name.
std::string transportHost(const StreamField& stream) {
    if (isNonEmpty(stream.host))
        return *stream.host;
    return stream.serverName.value_or("");
}

std::string transportPath(const StreamField& stream) {
    // An absent or empty path becomes "/", so the HTTP and WebSocket transports always pass a path
    // on.
    return isNonEmpty(stream.path) ? *stream.path : "/";
}

// Splits at every comma and keeps empty pieces: "h2,http/1.1" gives two entries, "a,,b" gives
// three, and text without a comma gives one.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

} // namespace

ordered_json prepareTls(const StreamField& stream) {
    // Any other value, including an absent or empty one, turns TLS off with no other keys.
    if (stream.streamSecurity != "tls" && stream.streamSecurity != "reality")
        return {{"enabled", false}};

    ordered_json tls = ordered_json::object();
    tls["enabled"] = true;
    tls["disable_sni"] = false;
    // A non-empty server name wins; otherwise the key is filled from the stream's host through
    // optionalJson.
    tls["server_name"] =
        isNonEmpty(stream.serverName) ? ordered_json(*stream.serverName) : optionalJson(stream.host);
    // Only the exact texts "1" and "true" allow an insecure certificate; "True" or "yes" do not.
    tls["insecure"] = stream.tlsAllowInsecure == "1" || stream.tlsAllowInsecure == "true";
    if (isNonEmpty(stream.tlsalpn))
        tls["alpn"] = splitAtCommas(*stream.tlsalpn);
    if (isNonEmpty(stream.fingerprint)) {
        ordered_json utls = ordered_json::object();
        utls["enabled"] = true;
        utls["fingerprint"] = *stream.fingerprint;
        tls["utls"] = std::move(utls);
    }
    // Reality needs both a short id and a public key; with only one of them, no reality block is
    // written while TLS stays enabled.
    if (isNonEmpty(stream.realityShortId) && isNonEmpty(stream.realityPublicKey)) {
        ordered_json reality = ordered_json::object();
        reality["enabled"] = true;
        reality["public_key"] = *stream.realityPublicKey;
        reality["short_id"] = *stream.realityShortId;
        tls["reality"] = std::move(reality);
    }
    return tls;
}

ordered_json prepareTransport(const StreamField& stream) {
    ordered_json transport = ordered_json::object();
    const std::string network = stream.network.value_or("");
    // "tcp" maps to the HTTP transport too. The host goes into both the host list and a Host
    // header, and the path starts empty so that only a URI with a path fills it.
    if (network == "tcp" || network == "http") {
        const std::string host = transportHost(stream);
        transport["type"] = "http";
        transport["host"] = ordered_json::array();
        transport["path"] = "";
        if (!host.empty()) {
            transport["host"].push_back(host);
            ordered_json headers = ordered_json::object();
            headers["Host"] = ordered_json::array({host});
            transport["headers"] = std::move(headers);
        }
        setPathForSingBoxTransport(transportPath(stream), transport);
    } else if (network == "ws") {
        const std::string host = transportHost(stream);
        transport["type"] = "ws";
        transport["path"] = "";
        if (!host.empty()) {
            ordered_json headers = ordered_json::object();
            headers["Host"] = host;
            transport["headers"] = std::move(headers);
        }
        setPathForSingBoxTransport(transportPath(stream), transport);
        // The header name is set even without an early-data size; max_early_data is added only for
        // a positive "ed".
        transport["early_data_header_name"] = "Sec-WebSocket-Protocol";
    } else if (network == "grpc") {
        transport["type"] = "grpc";
        transport["service_name"] = optionalJson(stream.grpcServiceName);
    }
    return transport;
}

void setPathForSingBoxTransport(const std::string& path, ordered_json& transport) {
    const auto uri = parseSingBoxPathToURL(path);
    if (!uri)
        return;
    if (!uri->path.empty())
        transport["path"] = uri->path;

    std::optional<int64_t> earlyData;
    try {
        const auto parameters = uri->queryParameters();
        if (const auto ed = parameters.find("ed"); ed != parameters.end())
            earlyData = parseDecimalInt64(ed->second);
    } catch (const FormatError&) {
        // A query that does not decode carries no early-data size; the path alone still counts.
    }
    // Only a positive size counts: "/ws?ed=2048" gives max_early_data 2048, while ed=0, a negative
    // number, or text that parseDecimalInt64 rejects adds nothing.
    if (earlyData && *earlyData > 0) {
        transport["max_early_data"] = *earlyData;
        transport["early_data_header_name"] = "Sec-WebSocket-Protocol";
    }
}

std::optional<ParsedUri> parseSingBoxPathToURL(const std::string& path) {
    // Only the path and the query of the result are read; the reserved ".invalid" name never resolves,
    // should it ever be looked at.
    if (path.starts_with('/'))
        return ParsedUri::parse("http://path.invalid" + path);
    return ParsedUri::parse(path);
}
