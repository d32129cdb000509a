#pragma once

#include <string>
#include <string_view>

/// Decodes Base64 in the standard or the URL-safe alphabet to strict UTF-8 text. Missing "=" padding is
/// added first. Throws FormatError on bad Base64 or bytes that are not UTF-8.
std::string safeBase64Decode(std::string_view text);
