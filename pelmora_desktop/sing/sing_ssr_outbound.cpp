/*
 * Builds the sing-box "shadowsocksr" outbound from a parsed SSR link. The constructor starts from
 * a shared default map and overwrites it only when the record has both an address and a port that
 * namesServer accepts; otherwise the defaults stay as they are. Protocol and obfs options are
 * copied only when present and non-empty, so the default map never gains those keys.
 */
#include "sing/sing_ssr_outbound.h"

#include "sing/optional_json.h"

namespace {

const nlohmann::ordered_json& defaultOutbound() {
    static const auto map = nlohmann::ordered_json::parse(R"({
        "tag": "vesk_v2ray_parser", "type": "shadowsocksr", "server": "127.0.0.1", "server_port": 10315,
        "method": "aes-128-cfb", "password": ""
    })");
    return map;
}

void setWhenNonEmpty(nlohmann::ordered_json& map, const char* key, const std::optional<std::string>& value) {
    if (value && !value->empty())
        map[key] = *value;
}

} // namespace

SingSSROutbound::SingSSROutbound(ParserSSR record) : SingOutbound(defaultOutbound()), m_parser(std::move(record)) {
    if (!m_parser.address || !m_parser.port || !namesServer(*m_parser.address, *m_parser.port))
        return;
    m_outbound["server"] = *m_parser.address;
    m_outbound["server_port"] = *m_parser.port;
    m_outbound["method"] = m_parser.method;
    m_outbound["password"] = optionalJson(m_parser.password);
    applyPacketEncoding(m_parser);
    setWhenNonEmpty(m_outbound, "protocol", m_parser.proto);
    setWhenNonEmpty(m_outbound, "protocol_param", m_parser.protoParam);
    setWhenNonEmpty(m_outbound, "obfs", m_parser.obfs);
    setWhenNonEmpty(m_outbound, "obfs_param", m_parser.obfsParam);
}
