/*
 * Builds the sing-box "wireguard" outbound. Without a usable address and port, the default profile
 * assembled from build settings is kept whole. With them, server, port, interface name, local
 * addresses, keys and MTU all come from the record, through optionalJson where a field may be
 * absent.
 */
#include "sing/sing_wireguard_outbound.h"

#include "sing/optional_json.h"

#include <build_settings.h>
#include <string>

namespace {

const nlohmann::ordered_json& defaultOutbound() {
    // Built in code rather than parsed, because the server, the keys and one local address come
    // from build settings.
    static const auto map = [] {
        nlohmann::ordered_json m = nlohmann::ordered_json::object();
        m["type"] = "wireguard";
        m["tag"] = "vesk_v2ray_parser";
        m["server"] = build_settings::kWireguardPeerIpv4;
        m["server_port"] = 928;
        m["system_interface"] = false;
        m["interface_name"] = "wg0";
        m["local_address"] = nlohmann::ordered_json::array(
            {"172.16.0.2/32", std::string(build_settings::kWireguardInterfaceIpv6) + "/128"});
        m["private_key"] = build_settings::kWireguardPrivateKey;
        m["peer_public_key"] = build_settings::kWireguardPeerPublicKey;
        m["mtu"] = 1280;
        return m;
    }();
    return map;
}

} // namespace

SingWireguardOutbound::SingWireguardOutbound(ParserWireguard record)
    : SingOutbound(defaultOutbound()), m_parser(std::move(record)) {
    if (!m_parser.address || !m_parser.port || !namesServer(*m_parser.address, *m_parser.port))
        return;
    m_outbound["server"] = *m_parser.address;
    m_outbound["server_port"] = *m_parser.port;
    m_outbound["interface_name"] = optionalJson(m_parser.deviceName);
    auto localAddress = nlohmann::ordered_json::array();
    if (m_parser.addrV4)
        localAddress.push_back(*m_parser.addrV4 + "/32");
    if (m_parser.addrV6)
        localAddress.push_back(*m_parser.addrV6 + "/128");
    m_outbound["local_address"] = std::move(localAddress);
    m_outbound["private_key"] = optionalJson(m_parser.privateKey);
    m_outbound["peer_public_key"] = optionalJson(m_parser.publicKey);
    m_outbound["mtu"] = optionalJson(m_parser.mtu);
}
