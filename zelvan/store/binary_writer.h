#pragma once

#include "store/box_value.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zelvan::store {

class AdapterRegistry;

/// Appends the store's little-endian encoding to a byte buffer.
class BinaryWriter {
public:
    explicit BinaryWriter(const AdapterRegistry& registry);

    void writeByte(std::uint8_t value);
    void writeUint32(std::uint32_t value);
    void writeDouble(double value);
    void writeBytes(std::span<const std::uint8_t> bytes);
    /// The text's UTF-8 byte count in 4 bytes, then its bytes.
    void writeText(std::string_view text);
    /// One typed value: its kind byte, then its payload; records go to their registered adapter.
    void writeValue(const BoxValue& value);

    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    const AdapterRegistry& m_registry;
};

} // namespace zelvan::store
