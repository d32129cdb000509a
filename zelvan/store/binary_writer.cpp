/*
 * Mirrors BinaryReader: appends to an owned byte vector in little-endian order. writeValue emits a
 * kind byte and then a payload for each value, handing records to the adapter registered for their
 * type id, which writes their fields back through this writer.
 */
#include "store/binary_writer.h"

#include "store/box_error.h"
#include "store/type_adapter.h"

#include <bit>
#include <limits>

namespace zelvan::store {

BinaryWriter::BinaryWriter(const AdapterRegistry& registry) : m_registry(registry) {}

void BinaryWriter::writeByte(std::uint8_t value) {
    m_bytes.push_back(value);
}

// Lowest byte first: 1 becomes 01 00 00 00.
void BinaryWriter::writeUint32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(std::uint8_t(value >> shift));
}

// The double's bits go out lowest byte first, the order readDouble expects.
void BinaryWriter::writeDouble(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
        m_bytes.push_back(std::uint8_t(bits >> shift));
}

void BinaryWriter::writeBytes(std::span<const std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void BinaryWriter::writeText(std::string_view text) {
    // The length prefix is 32 bits, so longer text cannot be described.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw BoxError(BoxErrorKind::InvalidArgument, "A text value is longer than 4 GiB.");
    writeUint32(std::uint32_t(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void BinaryWriter::writeValue(const BoxValue& value) {
    if (std::holds_alternative<std::monostate>(value)) {
        writeByte(std::uint8_t(ValueKind::Null));
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        writeByte(std::uint8_t(ValueKind::Integer));
        // Integers go out as doubles, so only those up to 2^53 in magnitude read back unchanged.
        writeDouble(double(*number));
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        writeByte(std::uint8_t(ValueKind::Bool));
        writeByte(*flag ? 1 : 0);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        writeByte(std::uint8_t(ValueKind::Text));
        writeText(*text);
    } else {
        const auto& record = std::get<BoxRecord>(value);
        const TypeAdapter* adapter = m_registry.find(record.typeId);
        // Nothing of this value is written before the check, so no kind byte is left without a
        // payload.
        if (!adapter)
            throw BoxError(BoxErrorKind::InvalidArgument,
                           "No adapter is registered for type id " + std::to_string(record.typeId) + ".");
        // The kind byte is the type id offset by kFirstRecordKind, which readValue subtracts
        // again.
        writeByte(std::uint8_t(record.typeId + kFirstRecordKind));
        adapter->writeAny(*this, record.value);
    }
}

} // namespace zelvan::store
