/*
 * Decodes Base64 in either alphabet. padded() first fills the text with "=" up to a multiple of
 * four. decodeBase64 then checks the length and padding and streams six-bit values through an
 * accumulator. The public functions both finish with a UTF-8 check and differ only in throwing
 * FormatError or returning none.
 */
#include "utils/base64.h"

#include "utils/decode_errors.h"
#include "utils/utf8.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

constexpr int kInvalid = -1;

// One table for both alphabets: "+" and "-" are 62, "/" and "_" are 63.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
    // Every byte not set below, "=" included, stays -1, so padding found before the data ends is
    // reported as an invalid character.
    table.fill(kInvalid);
    for (int i = 0; i < 26; ++i) {
        table['A' + i] = i;
        table['a' + i] = 26 + i;
    }
    for (int i = 0; i < 10; ++i)
        table['0' + i] = 52 + i;
    table['+'] = 62;
    table['-'] = 62;
    table['/'] = 63;
    table['_'] = 63;
    return table;
}

constexpr std::array<int, 256> kDecodeTable = makeDecodeTable();

// Decodes padded Base64 into `bytes`; on failure gives the reason and leaves `bytes` unspecified. Reasons
// rather than exceptions, because the vmess reader probes every body once more than it decodes.
const char* decodeBase64(std::string_view text, std::string& bytes) {
    if (text.size() % 4 != 0)
        return "Base64 text length is not a multiple of 4";
    size_t padding = 0;
    // Up to three "=" are counted so that "A===" reports too much padding rather than passing its
    // padding off as data.
    while (padding < text.size() && padding < 3 && text[text.size() - 1 - padding] == '=')
        ++padding;
    if (padding > 2)
        return "Base64 text has too much padding";

    // Four characters give at most three bytes, so 8 characters reserve 6.
    bytes.reserve(text.size() / 4 * 3);
    const size_t dataLength = text.size() - padding;
    uint32_t accumulator = 0;
    int bits = 0;
    for (size_t i = 0; i < dataLength; ++i) {
        const int value = kDecodeTable[static_cast<unsigned char>(text[i])];
        if (value == kInvalid)
            return "Base64 text holds an invalid character";
        // Bits above the 14 that can still be pending are shifted out and never read. "TWE=" gives
        // T=19, then W=22 (12 bits, emits 77 "M", 4 bits left), then E=4 (10 bits, emits 97 "a"),
        // and the last 2 bits are dropped.
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
        }
    }
    return nullptr;
}

std::string padded(std::string_view text) {
    std::string result(text);
    if (result.size() % 4 != 0)
        result.append(4 - result.size() % 4, '=');
    return result;
}

} // namespace

std::string safeBase64Decode(std::string_view text) {
    std::string bytes;
    if (const char* failure = decodeBase64(padded(text), bytes))
        throw FormatError(failure);
    // The same check as tryBase64Decode, but it throws FormatError naming the decoded text.
    requireUtf8(bytes, "Decoded Base64 text");
    return bytes;
}

std::optional<std::string> tryBase64Decode(std::string_view text) {
    std::string bytes;
    if (decodeBase64(padded(text), bytes) || !isValidUtf8(bytes))
        return std::nullopt;
    return bytes;
}
