/*
 * Parses a whole text as a signed 64-bit decimal with std::from_chars, accepting the leading "+"
 * that from_chars alone would refuse.
 */
#include "utils/decimal.h"

#include <charconv>

std::optional<int64_t> parseDecimalInt64(std::string_view text) {
    // from_chars takes "-" but not "+".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-5" is refused here, since after stripping it from_chars would accept "-5". A lone "+"
        // becomes empty and is refused below.
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // An out-of-range text such as 9223372036854775808 fails through the error code; trailing
    // characters as in "12a" fail through the end check.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
