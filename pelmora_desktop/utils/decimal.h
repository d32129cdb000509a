#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

/// A decimal integer with an optional sign, nothing else around it; none when the text is no such number
/// or does not fit 64 bits.
std::optional<int64_t> parseDecimalInt64(std::string_view text);
