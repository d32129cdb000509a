#include "parser/parser_ss.h"

#include "errors/v2ray_parser_error.h"
#include "parser/parse_uri_guard.h"
#include "parser/shadowsocks_names.h"
#include "utils/split.h"
#include "utils/uri.h"

namespace {

// Some subscription feeds write this in place of the "@" between user information and host.
constexpr std::string_view kBrokenAt = "#ss#&1@";

std::string replaceBrokenAt(std::string link) {
    for (size_t at = link.find(kBrokenAt); at != std::string::npos; at = link.find(kBrokenAt, at + 1))
        link.replace(at, kBrokenAt.size(), "@");
    return link;
}

std::string parameterOrEmpty(const std::map<std::string, std::string>& parameters, const std::string& name) {
    const auto found = parameters.find(name);
    return found == parameters.end() ? std::string() : found->second;
}

ParserSS readShadowsocks(const std::string& link) {
    const std::optional<ParsedUri> uri = ParsedUri::parse(replaceBrokenAt(link));
    if (!uri)
        throw V2rayParserError(V2rayParserErrorType::parseURI);
    // Only the plain "cipher:password" form is read; the Base64 form has no ":".
    const std::vector<std::string_view> credentials = splitText(uri->userInfo, ":");
    if (credentials.size() < 2)
        throw V2rayParserError(V2rayParserErrorType::parseURI);

    ParserSS record;
    record.method = credentials[0] == "rc4" ? "rc4-md5" : std::string(credentials[0]);
    if (!isListed(kShadowsocksCiphers, record.method))
        record.method = "none";
    record.password = credentials[1];
    record.address = uri->host;
    record.port = uri->port;

    const std::map<std::string, std::string> query = uri->queryParameters();
    record.mode = parameterOrEmpty(query, "mode");
    record.mux = parameterOrEmpty(query, "mux");
    record.obfs = parameterOrEmpty(query, "obfs");
    record.obfsHost = parameterOrEmpty(query, "obfs-host");
    record.plugin = parameterOrEmpty(query, "plugin");
    record.stream = StreamField{};
    return record;
}

} // namespace

ParserSS ParserSS::parse(const std::string& link) {
    return failingAsParseUri([&] { return readShadowsocks(link); });
}
