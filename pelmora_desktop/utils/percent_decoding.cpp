/*
 * Percent-decodes a text into bytes, copying the plain runs between escapes whole, and checks only
 * the complete result as UTF-8.
 */
#include "utils/percent_decoding.h"

#include "utils/decode_errors.h"
#include "utils/hex_digit.h"
#include "utils/utf8.h"

#include <algorithm>

std::string percentDecodeUtf8(std::string_view text, bool plusAsBlank) {
    std::string bytes;
    bytes.reserve(text.size());
    // Runs without an escape (or a "+" to turn into a blank) are copied whole; most texts have none.
    const std::string_view special = plusAsBlank ? "%+" : "%";
    for (size_t i = 0; i < text.size();) {
        // Without a special character, next becomes text.size(), so the last run is copied and the
        // loop ends.
        const size_t next = std::min(text.find_first_of(special, i), text.size());
        bytes.append(text.substr(i, next - i));
        i = next;
        if (i == text.size())
            break;
        if (text[i] == '+') {
            bytes.push_back(' ');
            ++i;
            continue;
        }
        // A "%" with fewer than two characters after it, as in a trailing "%4", cannot be an
        // escape.
        if (text.size() - i < 3)
            throw FormatError("Incomplete percent escape");
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            throw FormatError("Invalid percent escape");
        // Escapes are decoded byte by byte, so "%C3%A9" yields two bytes that are checked as one
        // character only by the UTF-8 check at the end.
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 3;
    }
    requireUtf8(bytes, "Percent-decoded text");
    return bytes;
}
