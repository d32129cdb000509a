#pragma once

#include "parser/parser.h"

#include <cstdint>
#include <string>

/// A "vless" link: credential in the user information, settings in the query, name in the fragment.
class ParserVless : public Parser {
public:
    std::string address;
    int64_t port = 0;
    std::string uuid;
    std::string encryption;
    std::string flow;
    std::string remark;

    bool operator==(const ParserVless&) const = default;

    /// Throws V2rayParserError (parseURI) when the link is no URI, FormatError when a query value or the
    /// fragment does not percent-decode to UTF-8.
    static ParserVless parse(const std::string& link);

    std::string toString() const override;
};
