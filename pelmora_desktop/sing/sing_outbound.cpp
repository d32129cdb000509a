/*
 * Picks an outbound kind from a share link's scheme and builds the final outbound map, adding
 * transport and TLS from the link's stream settings. Subclasses fill m_outbound from their parsed
 * records. The helpers here set the packet encoding and decide whether a record names a server at
 * all.
 */
#include "sing/sing_outbound.h"

#include "errors/v2ray_parser_error.h"
#include "parser/share_link_records.h"
#include "sing/sing_ss_outbound.h"
#include "sing/sing_ssr_outbound.h"
#include "sing/sing_trojan_outbound.h"
#include "sing/sing_vless_outbound.h"
#include "sing/sing_vmess_outbound.h"
#include "sing/sing_wireguard_outbound.h"
#include "sing/transport_and_tls.h"

std::unique_ptr<SingOutbound> SingOutbound::fromUri(const std::string& link) {
    const auto colon = link.find(':');
    if (colon == std::string::npos)
        throw V2rayParserError(V2rayParserErrorType::parseURI);
    const std::string_view scheme(link.data(), colon);
    if (scheme == "ss")
        return std::make_unique<SingSSOutbound>(ParserSS::parse(link));
    if (scheme == "ssr")
        return std::make_unique<SingSSROutbound>(ParserSSR::parse(link));
    if (scheme == "trojan")
        return std::make_unique<SingTrojanOutbound>(ParserTrojan::parse(link));
    if (scheme == "vless")
        return std::make_unique<SingVlessOutbound>(ParserVless::parse(link));
    if (scheme == "vmess")
        return std::make_unique<SingVmessOutbound>(ParserVmess::parse(link));
    if (scheme == "wireguard")
        return std::make_unique<SingWireguardOutbound>(ParserWireguard::parse(link));
    throw V2rayParserError(V2rayParserErrorType::parseURI);
}

nlohmann::ordered_json SingOutbound::config() const {
    nlohmann::ordered_json result = m_outbound;
    if (const auto& stream = parser().stream) {
        // These keys are assigned after the copy, so they replace any same-named keys the outbound
        // map already held.
        result["transport"] = prepareTransport(*stream);
        result["tls"] = prepareTls(*stream);
    }
    return result;
}

void SingOutbound::applyPacketEncoding(const Parser& record) {
    // An empty packet encoding is treated like a missing one and leaves the key unset.
    if (record.stream && record.stream->packetEncoding && !record.stream->packetEncoding->empty())
        m_outbound["packet_encoding"] = *record.stream->packetEncoding;
}

bool SingOutbound::namesServer(const std::string& address, int64_t port) {
    return !address.empty() && port != 0;
}
