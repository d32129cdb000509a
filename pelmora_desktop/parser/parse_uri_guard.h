#pragma once

#include "errors/v2ray_parser_error.h"

#include <exception>

/// Runs a link reader and turns any failure other than V2rayParserError into V2rayParserError (parseURI),
/// for the link kinds that report every failure the same way.
template <typename Read> auto failingAsParseUri(Read&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const V2rayParserError&) {
        throw;
    } catch (const std::exception&) {
        throw V2rayParserError(V2rayParserErrorType::parseURI);
    }
}
