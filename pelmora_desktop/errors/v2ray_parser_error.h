#pragma once

#include <exception>
#include <string>

enum class V2rayParserErrorType { parseURI, tagIsExist, tagNotFound };

/// "V2rayParserErrorType." followed by the value's name.
std::string toString(V2rayParserErrorType type);

/// The engine's error for a share link it cannot parse or an outbound tag that clashes. what() is the
/// fixed message of its type.
class V2rayParserError : public std::exception {
public:
    explicit V2rayParserError(V2rayParserErrorType type) noexcept : m_type(type) {}

    V2rayParserErrorType type() const noexcept { return m_type; }
    const char* what() const noexcept override;

private:
    V2rayParserErrorType m_type;
};
