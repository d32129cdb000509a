#pragma once

#include <optional>
#include <string>

/// The transport and TLS settings of a share link. A field the link kind does not carry stays none.
struct StreamField {
    std::optional<std::string> network;
    std::optional<std::string> streamSecurity;
    std::optional<std::string> path;
    std::optional<std::string> host;
    std::optional<std::string> tcpHeaderType;
    std::optional<std::string> grpcServiceName;
    std::optional<std::string> grpcMultiMode;
    std::optional<std::string> serverName;
    std::optional<std::string> tlsalpn;
    std::optional<std::string> tlsAllowInsecure;
    std::optional<std::string> fingerprint;
    std::optional<std::string> realityShortId;
    std::optional<std::string> realitySpiderX;
    std::optional<std::string> realityPublicKey;
    std::optional<std::string> packetEncoding;

    bool operator==(const StreamField&) const = default;

    /// "StreamField:" and one tab-indented "label: value" line per field; none prints as "null".
    std::string toString() const;
};
