/*
 * Reads a "trojan" share link into a ParserTrojan record with the generic URI reader. Host and
 * port become the address and port, the user information becomes the password, and the decoded
 * fragment becomes the remark. Query parameters fill the StreamField, and each stays none when its
 * parameter is absent. When a link carries both allowInsecure and sni, any missing network,
 * security and host are set to TCP, TLS and the server name.
 */
#include "parser/parser_trojan.h"

#include "errors/v2ray_parser_error.h"
#include "parser/link_uri.h"
#include "parser/query_parameter.h"
#include "parser/text_form.h"

ParserTrojan ParserTrojan::parse(const std::string& link) {
    const ParsedUri uri = readLinkUri(link);
    const std::map<std::string, std::string> query = uri.queryParameters();

    StreamField stream;
    // The "peer" parameter fills host, not serverName.
    stream.network = queryParameter(query, "type");
    stream.host = queryParameter(query, "peer");
    stream.path = queryParameter(query, "path");
    stream.streamSecurity = queryParameter(query, "security");
    stream.serverName = queryParameter(query, "sni");
    stream.tcpHeaderType = queryParameter(query, "headerType");
    stream.tlsAllowInsecure = queryParameter(query, "allowInsecure");
    // Links that carry both of these come from panels that leave out the TLS-over-TCP defaults.
    if (stream.tlsAllowInsecure && stream.serverName) {
        if (!stream.network)
            stream.network = "tcp";
        if (!stream.streamSecurity)
            stream.streamSecurity = "tls";
        // E.g. "?sni=s&allowInsecure=1" ends with network "tcp", streamSecurity "tls" and host
        // "s".
        if (!stream.host)
            stream.host = stream.serverName;
    }

    ParserTrojan record;
    record.stream = std::move(stream);
    record.address = uri.host;
    record.port = uri.port;
    record.password = uri.userInfo;
    // Nothing here is wrapped, so a FormatError from decoding the fragment or the query reaches
    // the caller unconverted.
    record.remark = uri.decodedFragment();
    return record;
}

std::string ParserTrojan::toString() const {
    return TextForm("ParserTrojan")
        .field("address", address)
        .field("port", port)
        .field("password", password)
        .field("remark", remark)
        .stream(stream)
        .text();
}
