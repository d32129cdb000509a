#pragma once

#include "parser/parser.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A "wireguard" link: a plain JSON object with capitalised keys. Carries no stream.
class ParserWireguard : public Parser {
public:
    std::optional<std::string> privateKey;
    std::optional<std::string> addrV4;
    std::optional<std::string> addrV6;
    std::optional<std::string> dns;
    std::optional<int64_t> mtu;
    std::optional<std::string> publicKey;
    std::vector<std::string> allowedIPs;
    std::optional<std::string> endpoint;
    std::optional<std::string> clientID;
    std::optional<std::string> deviceName;
    std::vector<int64_t> reserved;
    std::optional<std::string> address;
    std::optional<int64_t> port;

    bool operator==(const ParserWireguard&) const = default;

    /// Throws V2rayParserError (parseURI) on a body that is not a well-typed JSON object, and RangeError
    /// when a link starting with "wireguard" is too short to hold "wireguard://".
    static ParserWireguard parse(const std::string& link);

    std::string toString() const override;
};
