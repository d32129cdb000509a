#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelvan::store {

/// Bytes as Base64 text in the standard alphabet with "=" padding (RFC 4648, section 4).
std::string toBase64(std::span<const std::uint8_t> bytes);

/// The bytes behind Base64 text of the standard alphabet with padding; none for anything else (a character
/// outside the alphabet, a length that is not a multiple of 4, padding before the end).
std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text);

} // namespace zelvan::store
