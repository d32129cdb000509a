#pragma once

#include <string>
#include <string_view>

/// Decodes percent escapes (and, when asked, "+" as a blank) and requires the result to be UTF-8.
/// Throws FormatError on a "%" without two hexadecimal digits after it or on bytes that are not UTF-8.
std::string percentDecodeUtf8(std::string_view text, bool plusAsBlank);
