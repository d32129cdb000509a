#pragma once

#include "errors/v2ray_parser_error.h"

#include <gtest/gtest.h>
#include <string>

/// Expects `parse(link)` to raise V2rayParserError of type parseURI, and nothing else.
template <typename Parse> void expectParseUriError(Parse parse, const std::string& link) {
    try {
        parse(link);
        ADD_FAILURE() << "accepted " << link;
    } catch (const V2rayParserError& error) {
        EXPECT_EQ(error.type(), V2rayParserErrorType::parseURI) << link;
    }
}
