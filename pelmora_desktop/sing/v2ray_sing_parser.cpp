/*
 * Assembles the sing-box configuration document. The constructor creates the seven empty parts
 * that the accessors reach through at(). quick() fills them from fixed parts parsed once, and
 * points the route's final outbound and the remote DNS server's detour at the server's tag.
 * addOutbound keeps tags unique by asking getTagIndex, and tagOf reads and checks each tag.
 */
#include "sing/v2ray_sing_parser.h"

#include "errors/v2ray_parser_error.h"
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
    // A number or object tag throws here, so addOutbound rejects it before any comparison.
    if (!it->is_string())
        throw std::invalid_argument("outbound \"tag\" must be a text or null");
    return it->get<std::string>();
}

// The fixed parts of the document are parsed once; quick() copies them and fills in the server's tag.
struct FixedParts {
    ordered_json outbounds;
    ordered_json route;
    ordered_json experimental;
    ordered_json dns;
    ordered_json inbounds;
};

const FixedParts& fixedParts() {
    // Initialized once on first use; quick() works on copies, so the shared parts are never
    // changed.
    static const FixedParts parts = [] {
        FixedParts p;
        p.outbounds = ordered_json::parse(R"([
            {"tag": "direct", "type": "direct"},
            {"tag": "bypass", "type": "direct"},
            {"tag": "block", "type": "block"},
            {"tag": "dns-out", "type": "dns"}
        ])");
        // The rules send port 53 and the dns-in inbound to dns-out, domains ending in ir to
        // bypass, and QUIC on port 443 and the listed address ranges to block; final is filled per
        // server.
        p.route = ordered_json::parse(R"({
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
        p.experimental = ordered_json::parse(R"({
            "clash_api": {"external_controller": "127.0.0.1:9090", "external_ui_download_url": null},
            "v2ray_api": {"listen": "127.0.0.1:8194", "stats": {"enabled": true, "inbounds": ["mixed-in", "dns-in"]}}
        })");
        p.experimental["clash_api"]["external_ui_download_url"] = build_settings::kDashboardDownloadUrl;
        p.dns = ordered_json::parse(R"({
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
        p.dns["rules"][0]["domain"] =
            ordered_json::array({build_settings::kCodeHostName1, build_settings::kCodeHostName2, "1.1.1.1"});
        // The tags dns-in and mixed-in are the ones the statistics service and the route rules
        // name.
        p.inbounds = ordered_json::parse(R"([
            {"listen": "127.0.0.1", "listen_port": 6460, "override_address": "8.8.8.8", "override_port": 53,
             "tag": "dns-in", "type": "direct"},
            {"domain_strategy": "prefer_ipv4", "listen": "127.0.0.1", "listen_port": 10315, "sniff": true,
             "sniff_override_destination": false, "tag": "mixed-in", "type": "mixed"}
        ])");
        return p;
    }();
    return parts;
}

} // namespace

V2raySingParser::V2raySingParser()
    : m_document({{"log", ordered_json::object()},
                  {"dns", ordered_json::object()},
                  {"ntp", ordered_json::object()},
                  {"inbounds", ordered_json::array()},
                  {"outbounds", ordered_json::array()},
                  {"route", ordered_json::object()},
                  {"experimental", ordered_json::object()}}) {}

V2raySingParser V2raySingParser::quick(const SingOutbound& outbound) {
    const FixedParts& fixed = fixedParts();
    V2raySingParser parser;
    // The fixed outbounds go first, so a server tagged direct, bypass, block or dns-out fails when
    // it is added and no document is returned.
    for (const auto& fixedOutbound : fixed.outbounds)
        parser.addOutbound(fixedOutbound);
    parser.addOutbound(outbound.config());

    // The tag is read from outbound() while the map added is config(); a missing tag becomes null,
    // which leaves both the route's final and the detour null.
    const auto tagIt = outbound.outbound().find("tag");
    const ordered_json serverTag = tagIt == outbound.outbound().end() ? ordered_json() : *tagIt;

    parser.route() = fixed.route;
    parser.route()["final"] = serverTag;
    parser.experimental() = fixed.experimental;
    parser.dns() = fixed.dns;
    parser.dns()["servers"][0]["detour"] = serverTag;
    // There is no mutable inbounds() accessor, so this part is set through the document.
    parser.m_document.at("inbounds") = fixed.inbounds;
    return parser;
}

// Returns a copy, so changing it leaves the parser's document as it is.
ordered_json V2raySingParser::config() const {
    return m_document;
}

std::string V2raySingParser::json() const {
    // Texts from a share link may hold bytes that are not UTF-8; they are written as U+FFFD so that the
    // document is still valid JSON instead of failing to render.
    return m_document.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

void V2raySingParser::addOutbound(ordered_json outbound) {
    if (!outbound.is_object())
        throw std::invalid_argument("an outbound must be a JSON object");
    // The optional index is tested for presence, so a clash at position 0 still throws; an
    // untagged outbound clashes with any earlier untagged or null-tagged one.
    if (getTagIndex(tagOf(outbound)))
        throw V2rayParserError(V2rayParserErrorType::tagIsExist);
    m_document.at("outbounds").push_back(std::move(outbound));
}

std::optional<std::size_t> V2raySingParser::getTagIndex(const std::optional<std::string>& tag) const {
    const ordered_json& list = outbounds();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& candidate = list[i];
        const auto it = candidate.find("tag");
        const bool candidateHasTag = it != candidate.end() && !it->is_null();
        // With no tag wanted, the first outbound without a tag or with a null tag matches;
        // otherwise only a text tag equal to the wanted one matches, so a numeric tag never does.
        if (!tag ? !candidateHasTag
                 : (candidateHasTag && it->is_string() && it->get_ref<const std::string&>() == *tag))
            return i;
    }
    return std::nullopt;
}
