/*
 * Converts between bytes and standard Base64 with "=" padding. toBase64 packs each group of three
 * bytes into four six-bit indices into the alphabet. fromBase64 reverses this through a 256-entry
 * lookup table built at compile time from the same alphabet.
 */
#include "store/base64_bytes.h"

#include <array>

namespace zelvan::store {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte maps to -1 except the 64 alphabet characters, which map to their position. Because
// "=" stays -1, padding anywhere but the last two places fails decoding.
constexpr std::array<int, 256> decodingTable() {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = int(i);
    return table;
}

constexpr std::array<int, 256> kValues = decodingTable();

} // namespace

std::string toBase64(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Each started group of three bytes yields four characters; for example, 4 bytes reserve
    // (4+2)/3*4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Only the last group can hold fewer than three bytes.
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (count > 1)
            group |= std::uint32_t(bytes[i + 1]) << 8;
        if (count > 2)
            group |= bytes[i + 2];
        // A group of `count` bytes yields count+1 characters, and the rest are "=". For example,
        // the single byte 0x4D gives group 0x4D0000, whose top six bits 19 give 'T', the next six
        // 16 give 'Q', then "==", so "TQ==".
        for (std::size_t j = 0; j < 4; ++j)
            text += j <= count ? kAlphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // At most two "=" are counted, and only at the end.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    // Empty text decodes to an empty vector.
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const int value = kValues[static_cast<unsigned char>(text[i])];
        if (value < 0)
            return std::nullopt;
        group = (group << 6) | std::uint32_t(value);
        // Every fourth character completes 24 bits, which become three bytes.
        if (i % 4 == 3) {
            bytes.push_back(std::uint8_t(group >> 16));
            bytes.push_back(std::uint8_t(group >> 8));
            bytes.push_back(std::uint8_t(group));
            group = 0;
        }
    }
    // One "=" leaves three characters, or 18 bits. Shifting by 6 aligns them to 24 bits and keeps
    // the top two bytes; two "=" leave 12 bits, shifted by 12 for one byte.
    if (padding == 1) {
        group <<= 6;
        bytes.push_back(std::uint8_t(group >> 16));
        bytes.push_back(std::uint8_t(group >> 8));
    } else if (padding == 2) {
        group <<= 12;
        bytes.push_back(std::uint8_t(group >> 16));
    }
    return bytes;
}

} // namespace zelvan::store
