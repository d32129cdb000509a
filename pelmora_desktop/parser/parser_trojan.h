#pragma once

#include "parser/parser.h"

#include <cstdint>
#include <string>

/// A "trojan" link: password in the user information, settings in the query, name in the fragment.
class ParserTrojan : public Parser {
public:
    std::string address;
    int64_t port = 0;
    std::string password;
    std::string remark;

    bool operator==(const ParserTrojan&) const = default;

    /// Throws V2rayParserError (parseURI) when the link is no URI, FormatError when a query value or the
    /// fragment does not percent-decode to UTF-8.
    static ParserTrojan parse(const std::string& link);

    std::string toString() const override;
};
