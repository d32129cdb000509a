/*
 * Reads a "vmess" share link into a ParserVmess record; after the eight-character scheme, the body
 * is a JSON object. The body is Base64-decoded for as long as it keeps decoding and then parsed.
 * An empty object, or an "add" without a ".", is rejected. Text fields default to empty strings,
 * port and aid go through jsonLooseInteger, and the JSON's transport keys fill the StreamField.
 * Stream fields are set to present empty strings rather than none when a key is missing. parse
 * writes the message of any std::exception to standard output and throws V2rayParserError
 * (parseURI) in its place.
 */
#include "parser/parser_vmess.h"

#include "errors/v2ray_parser_error.h"
#include "parser/json_fields.h"
#include "parser/text_form.h"
#include "utils/base64.h"
#include "utils/decode_errors.h"

#include <iostream>

namespace {

// Only the length is used; the scheme text itself is never compared.
constexpr size_t kSchemeLength = 8; // "vmess://"

// Bodies come Base64-encoded once, several times or not at all; peel layers while they decode. Each layer
// is shorter than the one before, so this ends.
std::string unwrapBody(std::string body) {
    // The loop ends on an empty body or on the first text that tryBase64Decode rejects, and that
    // text is the one parsed as JSON.
    while (!body.empty()) {
        auto decoded = tryBase64Decode(body);
        if (!decoded)
            break;
        body = std::move(*decoded);
    }
    return body;
}

std::string textOrEmpty(const nlohmann::json& object, const char* key) {
    return jsonText(object, key).value_or("");
}

ParserVmess readVmess(const std::string& link) {
    // A link shorter than the scheme cannot be sliced; parse turns this RangeError into parseURI.
    if (link.size() < kSchemeLength)
        throw RangeError("Vmess link is shorter than its scheme");
    const nlohmann::json object = parseJsonObject(unwrapBody(link.substr(kSchemeLength)));
    if (object.empty())
        throw V2rayParserError(V2rayParserErrorType::parseURI);

    ParserVmess record;
    record.address = textOrEmpty(object, "add");
    if (record.address.find('.') == std::string::npos)
        throw V2rayParserError(V2rayParserErrorType::parseURI);
    record.security = textOrEmpty(object, "security");
    // The cipher is read from "security", and from "scy" only when "security" is missing or empty.
    if (record.security.empty())
        record.security = textOrEmpty(object, "scy");
    record.port = jsonLooseInteger(object, "port");
    record.uuid = textOrEmpty(object, "id");
    record.aid = jsonLooseInteger(object, "aid");
    record.nation = textOrEmpty(object, "nation");
    record.ps = textOrEmpty(object, "ps");
    record.serverPort = textOrEmpty(object, "serverPort");
    record.skipCertVerify = jsonFlag(object, "skip-cert-verify").value_or(false);
    record.testName = textOrEmpty(object, "test_name");
    record.v = textOrEmpty(object, "v");
    // remark is a copy of ps.
    record.remark = record.ps;

    StreamField stream;
    stream.network = textOrEmpty(object, "net");
    // The JSON key "tls" fills streamSecurity, and the key "type" fills tcpHeaderType.
    stream.streamSecurity = textOrEmpty(object, "tls");
    stream.path = textOrEmpty(object, "path");
    stream.host = textOrEmpty(object, "host");
    stream.serverName = textOrEmpty(object, "sni");
    stream.tcpHeaderType = textOrEmpty(object, "type");
    stream.tlsalpn = textOrEmpty(object, "alpn");
    stream.fingerprint = textOrEmpty(object, "fp");
    record.stream = std::move(stream);
    return record;
}

} // namespace

ParserVmess ParserVmess::parse(const std::string& link) {
    try {
        return readVmess(link);
    } catch (const std::exception& error) {
        // The cause is printed first, because the error thrown next carries only the parseURI
        // type.
        std::cout << error.what() << std::endl;
        throw V2rayParserError(V2rayParserErrorType::parseURI);
    }
}

std::string ParserVmess::toString() const {
    return TextForm("ParserVmess")
        .field("address", address)
        .field("port", port)
        .field("uuid", uuid)
        .field("aid", aid)
        .field("security", security)
        .field("nation", nation)
        .field("ps", ps)
        .field("serverPort", serverPort)
        .field("skipCertVerify", skipCertVerify)
        .field("testName", testName)
        .field("v", v)
        .field("remark", remark)
        .stream(stream)
        .text();
}
