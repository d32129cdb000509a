#pragma once

#include "parser/parser.h"

#include <cstdint>
#include <string>

/// An "ss" link whose user information is the plain "cipher:password" pair. Its stream has every field
/// none.
class ParserSS : public Parser {
public:
    std::string address;
    int64_t port = 0;
    std::string method;
    std::string password;
    std::string mode;
    std::string mux;
    std::string plugin;
    std::string obfs;
    std::string obfsHost;

    bool operator==(const ParserSS&) const = default;

    /// Throws V2rayParserError (parseURI) on any failure.
    static ParserSS parse(const std::string& link);
};
