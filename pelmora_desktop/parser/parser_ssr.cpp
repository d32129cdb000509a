#include "parser/parser_ssr.h"

#include "errors/v2ray_parser_error.h"
#include "parser/link_uri.h"
#include "parser/parse_uri_guard.h"
#include "parser/query_parameter.h"
#include "parser/shadowsocks_names.h"
#include "parser/text_form.h"
#include "utils/base64.h"
#include "utils/decimal.h"
#include "utils/decode_errors.h"
#include "utils/split.h"

#include <algorithm>

namespace {

// Only the length is used; the six characters are dropped without being compared to the scheme.
constexpr size_t kSchemeLength = 6; // "ssr://"
constexpr std::string_view kRemarks = "remarks=";

int64_t readPort(std::string_view piece) {
    const std::optional<int64_t> port = parseDecimalInt64(piece);
    if (!port)
        throw FormatError("ShadowsocksR port is not an integer");
    return *port;
}

// An absent or empty parameter stays empty without decoding; any other value goes through
// safeBase64Decode, and its decoding failure propagates.
std::string decodedParameter(const std::map<std::string, std::string>& parameters, const std::string& name) {
    const std::string value = queryParameter(parameters, name).value_or("");
    return value.empty() ? value : safeBase64Decode(value);
}

ParserSSR readShadowsocksR(const std::string& link) {
    if (link.size() < kSchemeLength)
        throw V2rayParserError(V2rayParserErrorType::parseURI);
    const std::string_view body = std::string_view(link).substr(kSchemeLength);

    std::string mainPart;
    std::string queryPart;
    // The split must give exactly two pieces, so a body with no "?" or with several falls through
    // to the "remarks=" split and then to failure.
    if (const auto pieces = splitText(body, "?"); pieces.size() == 2) {
        mainPart = pieces[0];
        queryPart = pieces[1];
    } else if (const auto remarkPieces = splitText(body, kRemarks); remarkPieces.size() == 2) {
        mainPart = remarkPieces[0];
        // The split consumed "remarks=", so it is put back in front to keep the query well formed;
        // e.g. "h:1:p:m:o:cGF/remarks=eA" gives the query "remarks=eA".
        queryPart = std::string(kRemarks) + std::string(remarkPieces[1]);
    } else {
        throw V2rayParserError(V2rayParserErrorType::parseURI);
    }

    const ParserSSR::MainPart main = ParserSSR::parseMethod(mainPart);
    const ParserSSR::Params params = ParserSSR::parseParams(queryPart);

    ParserSSR record;
    record.address = main.address;
    record.port = main.port;
    // main.method is none when parseMethod saw the wrong number of pieces, and that case falls
    // back to "rc4-md5" as well.
    record.method = main.method && isListed(kShadowsocksRCiphers, *main.method) ? *main.method : "rc4-md5";
    record.password = main.password;
    record.obfs = main.obfs && isListed(kShadowsocksRObfuscations, *main.obfs) ? *main.obfs : "plain";
    record.proto = main.proto;
    record.obfsParam = params.obfsParam;
    record.protoParam = params.protoParam;
    record.stream = StreamField{};
    return record;
}

} // namespace

ParserSSR ParserSSR::parse(const std::string& link) {
    return failingAsParseUri([&] { return readShadowsocksR(link); });
}

ParserSSR::MainPart ParserSSR::parseMethod(const std::string& main) {
    const std::vector<std::string_view> pieces = splitText(main, ":");
    MainPart part;
    // A main part without five or six pieces returns every value as none rather than throwing.
    if (pieces.size() != 5 && pieces.size() != 6)
        return part;

    part.address = std::string(pieces[0]);
    // A non-decimal port throws FormatError here, which parse later turns into parseURI.
    part.port = readPort(pieces[1]);
    part.proto = std::string(pieces[2]);
    part.method = std::string(pieces[3]);
    if (pieces.size() == 6) {
        part.obfs = std::string(pieces[4]);
        std::string_view password = pieces[5];
        // In the link form "...:password/?query", the "/" before "?" is left on the last piece and
        // is not Base64 text.
        if (password.ends_with('/'))
            password.remove_suffix(1);
        part.password = safeBase64Decode(password);
        return part;
    }

    // Five pieces: the obfuscation name runs straight into the Base64 password.
    const std::string_view obfsAndPassword = pieces[4];
    // Every listed name found anywhere in the piece overwrites obfs and password, so the last
    // match in list order wins. The password is decoded from the text after the first name.size()
    // characters; e.g. "http_simpleYWJj" gives "http_simple" and decodes "YWJj". If no name is
    // found, both stay none.
    for (const std::string_view name : kShadowsocksRObfuscations) {
        if (obfsAndPassword.find(name) == std::string_view::npos)
            continue;
        part.obfs = std::string(name);
        part.password = safeBase64Decode(obfsAndPassword.substr(name.size()));
    }
    return part;
}

ParserSSR::Params ParserSSR::parseParams(const std::string& params) {
    // Query decoding would turn "+" into a blank; the URL-safe alphabet carries the same Base64 values.
    std::string query = params;
    std::replace(query.begin(), query.end(), '+', '-');
    std::replace(query.begin(), query.end(), '/', '_');

    // A fixed absolute URI lets ParsedUri do the splitting and percent-decoding of the query.
    const ParsedUri uri = readLinkUri("https://ssr.invalid/?" + query);
    const std::map<std::string, std::string> parameters = uri.queryParameters();
    return {decodedParameter(parameters, "obfsparam"), decodedParameter(parameters, "protoparam")};
}

std::string ParserSSR::toString() const {
    return TextForm("ParserSSR")
        .field("address", address)
        .field("port", port)
        .field("method", method)
        .field("password", password)
        .field("obfs", obfs)
        .field("proto", proto)
        .field("obfsParam", obfsParam)
        .field("protoParam", protoParam)
        .stream(stream)
        .text();
}
