#pragma once

#include <string>
#include <string_view>

/// Standard-alphabet Base64 with "=" padding, for building link fixtures.
std::string base64Encode(std::string_view bytes);

/// The same without the trailing "=" characters, as many share links carry it.
std::string base64EncodeUnpadded(std::string_view bytes);
