/*
 * Decodes the store's little-endian values from a byte span, advancing a position after each read.
 * Every primitive read goes through readBytes, which throws NotEnoughBytes instead of passing the
 * end. readValue dispatches on a kind byte: built-in kinds are decoded here, and record kinds go
 * to the adapter registered under kind minus kFirstRecordKind, which reads its payload back
 * through this same reader.
 */
#include "store/binary_reader.h"

#include "store/box_error.h"
#include "store/type_adapter.h"

#include <bit>
#include <cmath>

namespace zelvan::store {

namespace {

// A record may hold records; the limit keeps a crafted file from exhausting the stack.
constexpr int kMaxNesting = 16;

BoxError unknownKind(std::uint8_t kind) {
    return BoxError(BoxErrorKind::Undecodable, "Unknown value kind " + std::to_string(kind) + ".");
}

} // namespace

BinaryReader::BinaryReader(std::span<const std::uint8_t> bytes, const AdapterRegistry& registry)
    : m_bytes(bytes), m_registry(registry) {}

std::span<const std::uint8_t> BinaryReader::readBytes(std::size_t count) {
    if (count > remaining())
        throw BoxError::notEnoughBytes();
    // The span points into the caller's bytes and is valid only as long as they are.
    const auto bytes = m_bytes.subspan(m_position, count);
    m_position += count;
    return bytes;
}

std::uint8_t BinaryReader::readByte() {
    return readBytes(1)[0];
}

std::uint32_t BinaryReader::readUint32() {
    const auto b = readBytes(4);
    // Byte 0 is the least significant: bytes 01 00 00 00 give 1.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

double BinaryReader::readDouble() {
    const auto b = readBytes(8);
    std::uint64_t bits = 0;
    // Walking from the last byte down makes the last byte most significant, the order writeDouble
    // produces; the 64 bits are then reinterpreted as a double.
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | b[std::size_t(i)];
    return std::bit_cast<double>(bits);
}

std::string BinaryReader::readString(std::size_t byteCount) {
    const auto b = readBytes(byteCount);
    return std::string(b.begin(), b.end());
}

BoxValue BinaryReader::readValue() {
    const std::uint8_t kind = readByte();
    switch (kind) {
    case std::uint8_t(ValueKind::Null):
        return std::monostate{};
    case std::uint8_t(ValueKind::Integer): {
        // Integers are stored as doubles. 2^63 already exceeds the int64 maximum, hence >=, while
        // -2^63 is representable, hence <.
        const double number = readDouble();
        // Truncation is only defined inside the range of the integer type.
        if (!std::isfinite(number) || number >= 0x1p63 || number < -0x1p63)
            throw BoxError(BoxErrorKind::Undecodable, "An integer value is out of range.");
        return static_cast<std::int64_t>(number);
    }
    case std::uint8_t(ValueKind::Bool):
        return readByte() != 0;
    case std::uint8_t(ValueKind::Text):
        return readString(readUint32());
    default:
        break;
    }
    // Kinds below kFirstRecordKind not handled above are unknown.
    if (kind < kFirstRecordKind)
        throw unknownKind(kind);
    const TypeAdapter* adapter = m_registry.find(std::uint8_t(kind - kFirstRecordKind));
    if (!adapter)
        throw unknownKind(kind);
    // Checked before incrementing, so at most kMaxNesting records are open at once.
    if (m_depth >= kMaxNesting)
        throw BoxError(BoxErrorKind::Undecodable, "Records are nested too deeply.");
    ++m_depth;
    // The guard lowers the depth again even when the adapter throws, so a failed nested read
    // leaves later reads on this reader unaffected.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_depth};
    return BoxRecord{adapter->typeId(), adapter->readAny(*this)};
}

} // namespace zelvan::store
