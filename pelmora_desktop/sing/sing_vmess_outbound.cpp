/*
 * Builds the sing-box "vmess" outbound from a parsed link, replacing the default server, user id,
 * alter id and security only when namesServer accepts the link's address and port.
 */
#include "sing/sing_vmess_outbound.h"

namespace {

const nlohmann::ordered_json& defaultOutbound() {
    static const auto map = nlohmann::ordered_json::parse(R"({
        "type": "vmess", "tag": "vesk_v2ray_parser", "server": "127.0.0.1", "server_port": 10315,
        "uuid": "", "security": "auto", "alter_id": 0
    })");
    return map;
}

} // namespace

SingVmessOutbound::SingVmessOutbound(ParserVmess record)
    : SingOutbound(defaultOutbound()), m_parser(std::move(record)) {
    if (!namesServer(m_parser.address, m_parser.port))
        return;
    // An empty security becomes "none", not the default map's "auto", so an empty text is never
    // written.
    if (m_parser.security.empty())
        m_parser.security = "none";
    m_outbound["server"] = m_parser.address;
    m_outbound["server_port"] = m_parser.port;
    m_outbound["uuid"] = m_parser.uuid;
    m_outbound["alter_id"] = m_parser.aid;
    m_outbound["security"] = m_parser.security;
    applyPacketEncoding(m_parser);
}
