/*
 * Wraps ParsedUri::parse so that text which does not parse as a URI becomes a V2rayParserError
 * (parseURI).
 */
#include "parser/link_uri.h"

#include "errors/v2ray_parser_error.h"

ParsedUri readLinkUri(const std::string& link) {
    std::optional<ParsedUri> uri = ParsedUri::parse(link);
    if (!uri)
        throw V2rayParserError(V2rayParserErrorType::parseURI);
    return std::move(*uri);
}
