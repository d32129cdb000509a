/*
 * Builds the sing-box "trojan" outbound from a parsed link: a shared default map is copied in, and
 * its server, port and password are replaced only when namesServer accepts the link's address and
 * port.
 */
#include "sing/sing_trojan_outbound.h"

namespace {

const nlohmann::ordered_json& defaultOutbound() {
    static const auto map = nlohmann::ordered_json::parse(R"({
        "tag": "vesk_v2ray_parser", "type": "trojan", "server": "127.0.0.1", "server_port": 10315,
        "password": ""
    })");
    return map;
}

} // namespace

SingTrojanOutbound::SingTrojanOutbound(ParserTrojan record)
    : SingOutbound(defaultOutbound()), m_parser(std::move(record)) {
    if (!namesServer(m_parser.address, m_parser.port))
        return;
    m_outbound["server"] = m_parser.address;
    m_outbound["server_port"] = m_parser.port;
    m_outbound["password"] = m_parser.password;
    applyPacketEncoding(m_parser);
}
