#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Decodes Base64 in the standard or the URL-safe alphabet to strict UTF-8 text. Missing "=" padding is
/// added first. Throws FormatError on bad Base64 or bytes that are not UTF-8.
std::string safeBase64Decode(std::string_view text);

/// As safeBase64Decode, but none instead of an exception, for callers that try texts which may well not be
/// Base64.
std::optional<std::string> tryBase64Decode(std::string_view text);
