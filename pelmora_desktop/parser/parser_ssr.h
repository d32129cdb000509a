#pragma once

#include "parser/parser.h"

#include <cstdint>
#include <optional>
#include <string>

/// An "ssr" link: the colon-separated main part, then a query part. Its stream has every field none.
class ParserSSR : public Parser {
public:
    /// The six values of the main part, in the order they come out of parseMethod.
    struct MainPart {
        std::optional<std::string> address;
        std::optional<int64_t> port;
        std::optional<std::string> proto;
        std::optional<std::string> method;
        std::optional<std::string> obfs;
        std::optional<std::string> password;

        bool operator==(const MainPart&) const = default;
    };

    struct Params {
        std::string obfsParam;
        std::string protoParam;

        bool operator==(const Params&) const = default;
    };

    std::optional<std::string> address;
    std::optional<int64_t> port;
    std::string method;
    std::optional<std::string> password;
    std::string obfs;
    std::optional<std::string> proto;
    std::string obfsParam;
    std::string protoParam;

    bool operator==(const ParserSSR&) const = default;

    /// Throws V2rayParserError (parseURI) on any failure.
    static ParserSSR parse(const std::string& link);

    /// Throws FormatError when the port or the password does not decode.
    static MainPart parseMethod(const std::string& main);

    /// Throws V2rayParserError (parseURI) when the text is no query, FormatError when a value does not
    /// decode.
    static Params parseParams(const std::string& params);

    std::string toString() const override;
};
