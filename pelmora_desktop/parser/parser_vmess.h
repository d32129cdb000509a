#pragma once

#include "parser/parser.h"

#include <cstdint>
#include <string>

/// A "vmess" link: a JSON object, usually Base64-encoded, after "vmess://".
class ParserVmess : public Parser {
public:
    std::string address;
    int64_t port = 0;
    std::string uuid;
    std::string security;
    int64_t aid = 0;
    std::string nation;
    std::string ps;
    std::string serverPort;
    bool skipCertVerify = false;
    std::string testName;
    std::string v;
    std::string remark;

    bool operator==(const ParserVmess&) const = default;

    /// Throws V2rayParserError (parseURI) after writing the cause to standard output.
    static ParserVmess parse(const std::string& link);

    std::string toString() const override;
};
