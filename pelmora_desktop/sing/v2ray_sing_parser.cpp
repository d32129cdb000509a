#include "sing/v2ray_sing_parser.h"

#include "errors/v2ray_parser_error.h"
#include "sing/indented_json_writer.h"
#include "sing/sing_outbound.h"

#include <build_settings.h>
#include <stdexcept>

using nlohmann::ordered_json;

namespace {

// Tag of the map, none when it has no tag or a null one.
std::optional<std::string> tagOf(const ordered_json& outbound) {
    const auto it = outbound.find("tag");
    if (it == outbound.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw std::invalid_argument("outbound \"tag\" must be a text or null");
    return it->get<std::string>();
}

// The fixed parts of the document are parsed and rendered once; quick() shares them and fills in the
// server's tag.
struct FixedParts {
    ordered_json outbounds;
    PartTemplate route;
    PartTemplate experimental;
    PartTemplate dns;
    PartTemplate inbounds;
};

const FixedParts& fixedParts() {
    static const FixedParts parts = [] {
        ordered_json outbounds = ordered_json::parse(R"([
            {"tag": "direct", "type": "direct"},
            {"tag": "bypass", "type": "direct"},
            {"tag": "block", "type": "block"},
            {"tag": "dns-out", "type": "dns"}
        ])");
        ordered_json route = ordered_json::parse(R"({
            "auto_detect_interface": true,
            "override_android_vpn": true,
            "final": null,
            "rules": [
                {"outbound": "dns-out", "port": [53]},
                {"inbound": ["dns-in"], "outbound": "dns-out"},
                {"domain_suffix": ["ir"], "outbound": "bypass"},
                {"protocol": "quic", "port": [443], "outbound": "block"},
                {"ip_cidr": ["224.0.0.0/3", "ff00::/8"], "outbound": "block",
                 "source_ip_cidr": ["224.0.0.0/3", "ff00::/8"]}
            ]
        })");
        ordered_json experimental = ordered_json::parse(R"({
            "clash_api": {"external_controller": "127.0.0.1:9090", "external_ui_download_url": null},
            "v2ray_api": {"listen": "127.0.0.1:8194", "stats": {"enabled": true, "inbounds": ["mixed-in", "dns-in"]}}
        })");
        experimental["clash_api"]["external_ui_download_url"] = build_settings::kDashboardDownloadUrl;
        ordered_json dns = ordered_json::parse(R"({
            "servers": [
                {"address": "tcp://1.1.1.1", "address_resolver": "dns-local", "strategy": "prefer_ipv4",
                 "tag": "dns-remote", "detour": null},
                {"address": "1.1.1.1", "detour": "direct", "tag": "dns-local"},
                {"address": "rcode://success", "tag": "dns-block"}
            ],
            "rules": [
                {"domain": [], "server": "dns-local"},
                {"domain_suffix": ["ir"], "server": "dns-local"},
                {"outbound": "direct", "server": "dns-local"}
            ],
            "final": "dns-remote",
            "reverse_mapping": true,
            "strategy": "prefer_ipv4",
            "independent_cache": true
        })");
        dns["rules"][0]["domain"] =
            ordered_json::array({build_settings::kCodeHostName1, build_settings::kCodeHostName2, "1.1.1.1"});
        ordered_json inbounds = ordered_json::parse(R"([
            {"listen": "127.0.0.1", "listen_port": 6460, "override_address": "8.8.8.8", "override_port": 53,
             "tag": "dns-in", "type": "direct"},
            {"domain_strategy": "prefer_ipv4", "listen": "127.0.0.1", "listen_port": 10315, "sniff": true,
             "sniff_override_destination": false, "tag": "mixed-in", "type": "mixed"}
        ])");
        return FixedParts{std::move(outbounds),
                          PartTemplate(std::move(route), ordered_json::json_pointer("/final")),
                          PartTemplate(std::move(experimental)),
                          PartTemplate(std::move(dns), ordered_json::json_pointer("/servers/0/detour")),
                          PartTemplate(std::move(inbounds))};
    }();
    return parts;
}

} // namespace

V2raySingParser::V2raySingParser()
    : m_outbounds(ordered_json::array()), m_inbounds(ordered_json::array()), m_ntp(ordered_json::object()),
      m_log(ordered_json::object()), m_route(ordered_json::object()), m_experimental(ordered_json::object()),
      m_dns(ordered_json::object()) {}

V2raySingParser V2raySingParser::quick(const SingOutbound& outbound) {
    const FixedParts& fixed = fixedParts();
    V2raySingParser parser;
    // The fixed outbounds' tags differ from each other; only the server's needs the check.
    parser.m_outbounds = fixed.outbounds;
    parser.addOutbound(outbound.config());

    const auto tagIt = outbound.outbound().find("tag");
    const ordered_json serverTag = tagIt == outbound.outbound().end() ? ordered_json() : *tagIt;

    parser.m_route = DocumentPart(fixed.route, serverTag);
    parser.m_experimental = DocumentPart(fixed.experimental, ordered_json());
    parser.m_dns = DocumentPart(fixed.dns, serverTag);
    parser.m_inbounds = DocumentPart(fixed.inbounds, ordered_json());
    return parser;
}

ordered_json V2raySingParser::config() const {
    ordered_json document = ordered_json::object();
    document["log"] = m_log;
    document["dns"] = m_dns.value();
    document["ntp"] = m_ntp;
    document["inbounds"] = m_inbounds.value();
    document["outbounds"] = m_outbounds;
    document["route"] = m_route.value();
    document["experimental"] = m_experimental.value();
    return document;
}

std::string V2raySingParser::json() const {
    // The parts are rendered in place, two spaces deep, instead of being copied into config() first. Texts
    // from a share link may hold bytes that are not UTF-8; they are written as U+FFFD so that the document
    // is still valid JSON.
    std::string text;
    text.reserve(8192);
    IndentedJsonWriter writer(text);
    const auto name = [&text](const char* partName) {
        text += text.empty() ? "{\n  \"" : ",\n  \"";
        text += partName;
        text += "\": ";
    };
    name("log");
    writer.write(m_log, 2);
    name("dns");
    m_dns.write(writer);
    name("ntp");
    writer.write(m_ntp, 2);
    name("inbounds");
    m_inbounds.write(writer);
    name("outbounds");
    writer.write(m_outbounds, 2);
    name("route");
    m_route.write(writer);
    name("experimental");
    m_experimental.write(writer);
    text += "\n}";
    return text;
}

void V2raySingParser::addOutbound(ordered_json outbound) {
    if (!outbound.is_object())
        throw std::invalid_argument("an outbound must be a JSON object");
    if (getTagIndex(tagOf(outbound)))
        throw V2rayParserError(V2rayParserErrorType::tagIsExist);
    m_outbounds.push_back(std::move(outbound));
}

std::optional<std::size_t> V2raySingParser::getTagIndex(const std::optional<std::string>& tag) const {
    for (std::size_t i = 0; i < m_outbounds.size(); ++i) {
        const auto& candidate = m_outbounds[i];
        const auto it = candidate.find("tag");
        const bool candidateHasTag = it != candidate.end() && !it->is_null();
        if (!tag ? !candidateHasTag
                 : (candidateHasTag && it->is_string() && it->get_ref<const std::string&>() == *tag))
            return i;
    }
    return std::nullopt;
}
