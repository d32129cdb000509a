#pragma once

#include <cstdint>
#include <span>

namespace zelvan::store {

/// CRC-32 as in IEEE 802.3: reflected polynomial 0xEDB88320, initial value and final exclusive-or all ones.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

} // namespace zelvan::store
