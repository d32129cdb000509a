/*
 * Writes a server record as a field count, then an index, a kind and a value for each field, and
 * reads such entries into one slot per known index before building the record. Texts must be
 * present and hold text; the delay may be absent, null or an integer. readAny and writeAny wrap
 * these two for the registry's type-erased interface.
 */
#include "store/vpn_class_adapter.h"

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/box_error.h"

#include <array>
#include <optional>
#include <string>

namespace zelvan::store {

namespace {

// The enumerators are the stored field indices; Count is the number of fields and sizes the slot
// array.
enum class Field : std::uint8_t { Id = 0, Name, Src, Locations, Title, Link, Ping, Oprator, Count };

constexpr auto kFieldCount = std::size_t(Field::Count);

std::string takeText(std::array<std::optional<BoxValue>, kFieldCount>& fields, Field field) {
    auto& slot = fields[std::size_t(field)];
    if (!slot)
        throw BoxError(BoxErrorKind::TypeMismatch,
                       "Server record: field " + std::to_string(int(field)) + " is missing.");
    auto* text = std::get_if<std::string>(&*slot);
    if (!text)
        throw BoxError(BoxErrorKind::TypeMismatch,
                       "Server record: field " + std::to_string(int(field)) + " is not a text.");
    // Moves the text out of its slot, so each field is taken only once.
    return std::move(*text);
}

} // namespace

void VPNClassAdapter::write(BinaryWriter& writer, const VPNClass& record) const {
    writer.writeByte(std::uint8_t(kFieldCount));
    const auto text = [&](Field field, const std::string& value) {
        writer.writeByte(std::uint8_t(field));
        writer.writeByte(std::uint8_t(ValueKind::Text));
        writer.writeText(value);
    };
    text(Field::Id, record.id);
    text(Field::Name, record.name);
    text(Field::Src, record.src);
    text(Field::Locations, record.locations);
    text(Field::Title, record.title);
    text(Field::Link, record.link);
    writer.writeByte(std::uint8_t(Field::Ping));
    // The delay goes through writeValue, so it carries its own kind byte: an integer when
    // measured, null when not, which read turns back into an empty optional.
    writer.writeValue(record.ping ? BoxValue(*record.ping) : BoxValue(std::monostate{}));
    text(Field::Oprator, record.oprator);
}

VPNClass VPNClassAdapter::read(BinaryReader& reader) const {
    std::array<std::optional<BoxValue>, kFieldCount> fields;
    const std::uint8_t count = reader.readByte();
    // For example, with a count of 9 and an unknown index 9, that value is still read, which keeps
    // the reader aligned, and then dropped; a repeated index overwrites the earlier value.
    for (int i = 0; i < count; ++i) {
        const std::uint8_t index = reader.readByte();
        BoxValue value = reader.readValue();
        if (index < kFieldCount)
            fields[index] = std::move(value);
    }

    VPNClass record;
    record.id = takeText(fields, Field::Id);
    record.name = takeText(fields, Field::Name);
    record.src = takeText(fields, Field::Src);
    record.locations = takeText(fields, Field::Locations);
    record.title = takeText(fields, Field::Title);
    record.link = takeText(fields, Field::Link);
    record.oprator = takeText(fields, Field::Oprator);
    // An absent delay slot also leaves ping empty.
    if (const auto& ping = fields[std::size_t(Field::Ping)]) {
        if (const auto* number = std::get_if<std::int64_t>(&*ping))
            record.ping = *number;
        else if (!std::holds_alternative<std::monostate>(*ping))
            throw BoxError(BoxErrorKind::TypeMismatch, "Server record: field 6 is neither an integer nor null.");
    }
    return record;
}

std::any VPNClassAdapter::readAny(BinaryReader& reader) const {
    return read(reader);
}

void VPNClassAdapter::writeAny(BinaryWriter& writer, const std::any& record) const {
    const auto* server = std::any_cast<VPNClass>(&record);
    if (!server)
        throw BoxError(BoxErrorKind::TypeMismatch, "The value for type id 0 is not a server record.");
    write(writer, *server);
}

} // namespace zelvan::store
