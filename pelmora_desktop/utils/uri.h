#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/// A URI reference read leniently after RFC 3986: characters outside the grammar are tolerated in the
/// user information, path, query and fragment; only a broken scheme, host or port makes a text no URI.
struct ParsedUri {
    std::string scheme;   ///< lower-cased; empty for a relative reference
    std::string userInfo; ///< RFC 3986 normal form: escaped unreserved characters unescaped, other escapes
                          ///< in upper-case hex, nothing further decoded
    std::string host;     ///< lower-cased; an IP literal without its brackets; empty when none
    int64_t port = 0;     ///< 0 when the text names none
    std::string path;
    std::optional<std::string> query;    ///< as written, without "?"
    std::optional<std::string> fragment; ///< as written, without "#"

    /// None when the text is no URI.
    static std::optional<ParsedUri> parse(std::string_view text);

    /// Names and values percent-decoded as UTF-8 with "+" as a blank; a name without "=" has an empty
    /// value; a repeated name keeps its last value. Throws FormatError on a bad escape or non-UTF-8 bytes.
    std::map<std::string, std::string> queryParameters() const;

    /// The fragment percent-decoded as UTF-8, empty when none. Throws FormatError like queryParameters.
    std::string decodedFragment() const;
};
