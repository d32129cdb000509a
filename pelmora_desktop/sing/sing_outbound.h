#pragma once

#include "parser/parser.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

/// One outbound of the core document, built from one share link. Each kind starts from a complete
/// default outbound and takes the link's values only when the link names a server.
class SingOutbound {
public:
    virtual ~SingOutbound() = default;

    /// Builds the outbound for a "ss", "ssr", "trojan", "vless", "vmess" or "wireguard" link (scheme
    /// compared exactly). Throws V2rayParserError (parseURI) for any other link, and passes the link
    /// parser's errors on unchanged.
    static std::unique_ptr<SingOutbound> fromUri(const std::string& link);

    /// The outbound map itself: callers may add or replace keys, and config() sees them.
    nlohmann::ordered_json& outbound() { return m_outbound; }
    const nlohmann::ordered_json& outbound() const { return m_outbound; }

    /// A new map: the outbound's keys in their order, then "transport" and "tls" from the link's stream
    /// settings when the record has any.
    nlohmann::ordered_json config() const;

    /// The record the outbound was built from.
    virtual const Parser& parser() const = 0;

protected:
    explicit SingOutbound(nlohmann::ordered_json defaults) : m_outbound(std::move(defaults)) {}

    /// Sets "packet_encoding" when the stream carries a non-empty one.
    void applyPacketEncoding(const Parser& record);

    /// A record names a server when it has a non-empty address and a port other than 0; otherwise the
    /// default outbound stays as it is.
    static bool namesServer(const std::string& address, int64_t port);

    nlohmann::ordered_json m_outbound;
};
