/*
 * Reads a "vless" share link into a ParserVless record with the generic URI reader. Host, port and
 * user information give the address, port and uuid, and the decoded fragment gives the remark. The
 * query supplies flow, encryption and every StreamField setting. A missing flow becomes empty and
 * a missing encryption becomes "none", while stream fields stay none when their parameter is
 * absent. Failures are not wrapped, so a FormatError from percent-decoding reaches the caller
 * unconverted.
 */
#include "parser/parser_vless.h"

#include "errors/v2ray_parser_error.h"
#include "parser/link_uri.h"
#include "parser/query_parameter.h"
#include "parser/text_form.h"

ParserVless ParserVless::parse(const std::string& link) {
    const ParsedUri uri = readLinkUri(link);
    const std::map<std::string, std::string> query = uri.queryParameters();

    ParserVless record;
    // An absent flow becomes empty, which the rename below leaves alone; only that one exact value
    // is rewritten.
    record.flow = queryParameter(query, "flow").value_or("");
    // The direct flow is gone from current cores; vision is its replacement.
    if (record.flow == "xtls-rprx-direct-udp443")
        record.flow = "xtls-rprx-vision-udp443";
    record.address = uri.host;
    record.port = uri.port;
    record.uuid = uri.userInfo;
    // Only an absent parameter gets the "none" default; a parameter present with an empty value
    // stays empty.
    record.encryption = queryParameter(query, "encryption").value_or("none");
    record.remark = uri.decodedFragment();

    StreamField stream;
    stream.network = queryParameter(query, "type");
    stream.streamSecurity = queryParameter(query, "security");
    stream.path = queryParameter(query, "path");
    stream.host = queryParameter(query, "host");
    stream.tcpHeaderType = queryParameter(query, "headerType");
    stream.grpcServiceName = queryParameter(query, "serviceName");
    // The query key "mode" fills grpcMultiMode as raw text.
    stream.grpcMultiMode = queryParameter(query, "mode");
    stream.serverName = queryParameter(query, "sni");
    stream.tlsalpn = queryParameter(query, "alpn");
    stream.fingerprint = queryParameter(query, "fp");
    // The keys sid, spx and pbk fill the three reality fields, one each in that order.
    stream.realityShortId = queryParameter(query, "sid");
    stream.realitySpiderX = queryParameter(query, "spx");
    stream.realityPublicKey = queryParameter(query, "pbk");
    stream.packetEncoding = queryParameter(query, "packetEncoding");
    record.stream = std::move(stream);
    return record;
}

std::string ParserVless::toString() const {
    return TextForm("ParserVless")
        .field("address", address)
        .field("port", port)
        .field("uuid", uuid)
        .field("encryption", encryption)
        .field("flow", flow)
        .field("remark", remark)
        .stream(stream)
        .text();
}
