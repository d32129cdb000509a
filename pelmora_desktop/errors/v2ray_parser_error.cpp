/*
 * Gives each parser error type a fixed name and a fixed message.
 */
#include "errors/v2ray_parser_error.h"

std::string toString(V2rayParserErrorType type) {
    switch (type) {
    case V2rayParserErrorType::parseURI:
        return "V2rayParserErrorType.parseURI";
    case V2rayParserErrorType::tagIsExist:
        return "V2rayParserErrorType.tagIsExist";
    case V2rayParserErrorType::tagNotFound:
        return "V2rayParserErrorType.tagNotFound";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer; the
    // function would otherwise run off its end.
    return "V2rayParserErrorType.unknown";
}

const char* V2rayParserError::what() const noexcept {
    switch (m_type) {
    case V2rayParserErrorType::parseURI:
        return "V2rayParserError: Error parsing the uri.";
    case V2rayParserErrorType::tagIsExist:
        return "V2rayParserError: outbound with entered tag is already exists.";
    case V2rayParserErrorType::tagNotFound:
        return "V2rayParserError: The outbound with the entered tag could not be found.";
    }
    // The same fallback for an out-of-range type.
    return "V2rayParserError";
}
