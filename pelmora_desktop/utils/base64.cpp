#include "utils/base64.h"

#include "utils/decode_errors.h"
#include "utils/utf8.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr int kInvalid = -1;

// One table for both alphabets: "+" and "-" are 62, "/" and "_" are 63.
constexpr std::array<int, 256> makeDecodeTable() {
    std::array<int, 256> table{};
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

std::string decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        throw FormatError("Base64 text length is not a multiple of 4");
    size_t padding = 0;
    while (padding < text.size() && padding < 3 && text[text.size() - 1 - padding] == '=')
        ++padding;
    if (padding > 2)
        throw FormatError("Base64 text has too much padding");

    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    const size_t dataLength = text.size() - padding;
    uint32_t accumulator = 0;
    int bits = 0;
    for (size_t i = 0; i < dataLength; ++i) {
        const int value = kDecodeTable[static_cast<unsigned char>(text[i])];
        if (value == kInvalid)
            throw FormatError("Base64 text holds an invalid character");
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
        }
    }
    return bytes;
}

} // namespace

std::string safeBase64Decode(std::string_view text) {
    std::string padded(text);
    if (padded.size() % 4 != 0)
        padded.append(4 - padded.size() % 4, '=');
    std::string bytes = decodeBase64(padded);
    requireUtf8(bytes, "Decoded Base64 text");
    return bytes;
}
