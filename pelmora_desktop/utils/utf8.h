#pragma once

#include <string_view>

/// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

/// Throws FormatError naming `what` when the bytes are not well-formed UTF-8.
void requireUtf8(std::string_view bytes, std::string_view what);
