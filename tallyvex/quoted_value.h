#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tallyvex {

/// Undoes a double-quoted string literal with backslash escapes (\n, \t, \\, \", \xHH, octal \ooo,
/// \uHHHH, \UHHHHHHHH ...). Returns nothing when the text is not one well-formed literal.
std::optional<std::string> unquoteLiteral(std::string_view quoted);

} // namespace tallyvex
