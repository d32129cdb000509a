/*
 * Reads an "ss" share link into a ParserSS record. Each broken "@" marker is restored first, and
 * then the link is parsed as a URI. The user information must split on ":" into at least a cipher
 * and a password; host and port come from the URI, and the plugin options come from the query. Any
 * failure along the way reaches the caller as V2rayParserError (parseURI) through
 * failingAsParseUri.
 */
#include "parser/parser_ss.h"

#include "errors/v2ray_parser_error.h"
#include "parser/link_uri.h"
#include "parser/parse_uri_guard.h"
#include "parser/query_parameter.h"
#include "parser/shadowsocks_names.h"
#include "utils/split.h"

namespace {

// Some subscription feeds write this in place of the "@" between user information and host.
constexpr std::string_view kBrokenAt = "#ss#&1@";

// Each marker becomes a single "@", and the next search starts just past it; e.g. "a#ss#&1@b"
// becomes "a@b".
std::string replaceBrokenAt(std::string link) {
    for (size_t at = link.find(kBrokenAt); at != std::string::npos; at = link.find(kBrokenAt, at + 1))
        link.replace(at, kBrokenAt.size(), "@");
    return link;
}

ParserSS readShadowsocks(const std::string& link) {
    const ParsedUri uri = readLinkUri(replaceBrokenAt(link));
    // Only the plain "cipher:password" form is read; the Base64 form has no ":".
    const std::vector<std::string_view> credentials = splitText(uri.userInfo, ":");
    // Fewer than two pieces means the user information held no ":", as with a Base64 credential;
    // only the first two pieces are used after this.
    if (credentials.size() < 2)
        throw V2rayParserError(V2rayParserErrorType::parseURI);

    ParserSS record;
    // A bare "rc4" is mapped to "rc4-md5" before the list check, so it survives; any other
    // unlisted name is stored as "none".
    record.method = credentials[0] == "rc4" ? "rc4-md5" : std::string(credentials[0]);
    if (!isListed(kShadowsocksCiphers, record.method))
        record.method = "none";
    record.password = credentials[1];
    record.address = uri.host;
    record.port = uri.port;

    // Absent options become empty strings rather than none, because these record fields are plain
    // strings.
    const std::map<std::string, std::string> query = uri.queryParameters();
    record.mode = queryParameter(query, "mode").value_or("");
    record.mux = queryParameter(query, "mux").value_or("");
    record.obfs = queryParameter(query, "obfs").value_or("");
    record.obfsHost = queryParameter(query, "obfs-host").value_or("");
    record.plugin = queryParameter(query, "plugin").value_or("");
    // The stream is present but empty, with every field none.
    record.stream = StreamField{};
    return record;
}

} // namespace

ParserSS ParserSS::parse(const std::string& link) {
    return failingAsParseUri([&] { return readShadowsocks(link); });
}
