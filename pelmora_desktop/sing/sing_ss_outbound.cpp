/*
 * Builds a shadowsocks outbound from a parsed ss link. It starts from a fixed default map, parsed
 * once and copied into each outbound, and overwrites the server fields only when the record names
 * a server.
 */
#include "sing/sing_ss_outbound.h"

namespace {

const nlohmann::ordered_json& defaultOutbound() {
    static const auto map = nlohmann::ordered_json::parse(R"({
        "tag": "vesk_v2ray_parser", "type": "shadowsocks", "server": "127.0.0.1", "server_port": 10315,
        "method": "2022-blake3-aes-128-gcm", "password": ""
    })");
    return map;
}

} // namespace

SingSSOutbound::SingSSOutbound(ParserSS record) : SingOutbound(defaultOutbound()), m_parser(std::move(record)) {
    // Without a server, the defaults stay untouched, plugin fields included.
    if (!namesServer(m_parser.address, m_parser.port))
        return;
    m_outbound["server"] = m_parser.address;
    m_outbound["server_port"] = m_parser.port;
    m_outbound["method"] = m_parser.method;
    m_outbound["password"] = m_parser.password;
    if (!m_parser.plugin.empty())
        m_outbound["plugin"] = m_parser.plugin;
    // Both obfs and its host are needed: obfs "http" with host "a.com" gives
    // "obfs=http;obfs-host=a.com".
    if (!m_parser.obfs.empty() && !m_parser.obfsHost.empty())
        m_outbound["plugin_opts"] = "obfs=" + m_parser.obfs + ";obfs-host=" + m_parser.obfsHost;
    // A mode replaces the obfs options in place: it is the plugin's whole option text.
    if (!m_parser.mode.empty())
        m_outbound["plugin_opts"] = m_parser.mode;
    // An empty mux or "0" means off. Any other text is passed on unchanged as the concurrency
    // value.
    if (!m_parser.mux.empty() && m_parser.mux != "0") {
        m_outbound["mux"] = true;
        m_outbound["mux_concurrency"] = m_parser.mux;
    }
}
