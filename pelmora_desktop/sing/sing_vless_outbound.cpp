/*
 * Builds the sing-box "vless" outbound. The default map is parsed once and takes its user id from
 * build settings, because the JSON text holds null there; a link whose address and port
 * namesServer accepts replaces server, port, uuid and flow.
 */
#include "sing/sing_vless_outbound.h"

#include <build_settings.h>

namespace {

const nlohmann::ordered_json& defaultOutbound() {
    static const auto map = [] {
        auto m = nlohmann::ordered_json::parse(R"({
            "tag": "vesk_v2ray_parser", "type": "vless", "server": "127.0.0.1", "server_port": 10315,
            "uuid": null, "flow": ""
        })");
        m["uuid"] = build_settings::kDefaultVlessId;
        return m;
    }();
    return map;
}

} // namespace

SingVlessOutbound::SingVlessOutbound(ParserVless record)
    : SingOutbound(defaultOutbound()), m_parser(std::move(record)) {
    if (!namesServer(m_parser.address, m_parser.port))
        return;
    m_outbound["server"] = m_parser.address;
    m_outbound["server_port"] = m_parser.port;
    m_outbound["uuid"] = m_parser.uuid;
    m_outbound["flow"] = m_parser.flow;
    applyPacketEncoding(m_parser);
}
