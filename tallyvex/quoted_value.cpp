#include "quoted_value.h"

#include <charconv>
#include <cstdint>

namespace tallyvex {
namespace {

// Reads exactly `digits` hex digits at pos and advances pos only on success. "4g", a sign, or too
// few remaining characters give nothing.
std::optional<std::uint32_t> readHex(std::string_view text, std::size_t& pos, std::size_t digits) {
    if (text.size() - pos < digits)
        return std::nullopt;
    const char* first = text.data() + pos;
    std::uint32_t value = 0;
    const auto result = std::from_chars(first, first + digits, value, 16);
    if (result.ec != std::errc() || result.ptr != first + digits)
        return std::nullopt;
    pos += digits;
    return value;
}

// For example U+00E9 becomes 0xC3 0xA9: 0xC0 | (0xE9 >> 6) is 0xC3, and 0x80 | (0xE9 & 0x3F) is
// 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Excludes the surrogates D800 to DFFF and anything above 10FFFF, so appendUtf8 is only given
// values it can encode in four bytes.
bool isUnicodeScalar(std::uint32_t cp) {
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

} // namespace

std::optional<std::string> unquoteLiteral(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    const std::string_view body = quoted.substr(1, quoted.size() - 2);
    std::string out;
    out.reserve(body.size());
    std::size_t pos = 0;
    while (pos < body.size()) {
        const char c = body[pos++];
        // A quote or newline before the closing one means the text is not a single one-line
        // literal.
        if (c == '"' || c == '\n')
            return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the body's last character would escape the closing quote, so "\"" with a
        // lone backslash inside is rejected.
        if (pos == body.size())
            return std::nullopt;
        const char escape = body[pos++];
        switch (escape) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'x': {
            const auto byte = readHex(body, pos, 2);
            if (!byte)
                return std::nullopt;
            // Appends the byte as it is, which need not be valid UTF-8 on its own.
            out += static_cast<char>(*byte);
            break;
        }
        case 'u':
        case 'U': {
            const auto cp = readHex(body, pos, escape == 'u' ? 4 : 8);
            if (!cp || !isUnicodeScalar(*cp))
                return std::nullopt;
            appendUtf8(out, *cp);
            break;
        }
        default: {
            // Octal takes exactly three digits, so \101 gives 65, while \400 and above overflow a
            // byte and are rejected.
            if (escape < '0' || escape > '7' || body.size() - pos < 2)
                return std::nullopt;
            std::uint32_t value = static_cast<std::uint32_t>(escape - '0');
            for (int i = 0; i < 2; ++i) {
                const char digit = body[pos++];
                if (digit < '0' || digit > '7')
                    return std::nullopt;
                value = value * 8 + static_cast<std::uint32_t>(digit - '0');
            }
            if (value > 0xFF)
                return std::nullopt;
            out += static_cast<char>(value);
        }
        }
    }
    return out;
}

} // namespace tallyvex
