#pragma once

#include "store/box_value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zelvan::store {

class AdapterRegistry;

/// Reads the store's little-endian encoding from a byte range. Every read checks the bytes left first and
/// fails with "Not enough bytes available." instead of reading past the end.
class BinaryReader {
public:
    BinaryReader(std::span<const std::uint8_t> bytes, const AdapterRegistry& registry);

    std::size_t remaining() const { return m_bytes.size() - m_position; }

    std::uint8_t readByte();
    std::uint32_t readUint32();
    double readDouble();
    std::span<const std::uint8_t> readBytes(std::size_t count);
    /// `byteCount` bytes of UTF-8.
    std::string readString(std::size_t byteCount);
    /// One typed value: its kind byte, then its payload; records go to their registered adapter.
    BoxValue readValue();

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    const AdapterRegistry& m_registry;
    int m_depth = 0;
};

} // namespace zelvan::store
