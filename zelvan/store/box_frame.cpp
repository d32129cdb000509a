/*
 * Turns one key change into a self-checking frame and reads a run of frames back. encodeFrame
 * writes a placeholder length, the key kind and key, then the value if there is one, patches the
 * length and appends a CRC-32 over everything before it. readFrames walks a buffer frame by frame,
 * checks each length and checksum, decodes the content with decodeEntry and hands it on. Both
 * sides share the layout and the constants below, so a change to one must be matched in the other.
 */
#include "store/box_frame.h"

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/box_error.h"
#include "store/crc32.h"

#include <limits>
#include <string>

namespace zelvan::store {

namespace {

enum class KeyKind : std::uint8_t { Integer = 0, Text = 1 };

// Every frame starts with its four-byte length and ends with its four-byte checksum, so eight
// bytes is the shortest length readFrames accepts.
constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kChecksumBytes = 4;
constexpr std::size_t kMinFrameLength = kLengthBytes + kChecksumBytes;
// A text key's size is written in one byte, which caps it at 255.
constexpr std::size_t kMaxTextKeyBytes = 255;

// Reads four bytes as a little-endian number: 0D 00 00 00 gives 13. The caller has already checked
// that four bytes remain.
std::uint32_t uint32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

FrameEntry decodeEntry(std::span<const std::uint8_t> content, const AdapterRegistry& registry) {
    BinaryReader reader(content, registry);
    FrameEntry entry;
    const std::uint8_t keyKind = reader.readByte();
    if (keyKind == std::uint8_t(KeyKind::Integer))
        entry.key = reader.readUint32();
    else if (keyKind == std::uint8_t(KeyKind::Text))
        entry.key = reader.readString(reader.readByte());
    else
        throw BoxError(BoxErrorKind::Undecodable, "Unknown key kind " + std::to_string(keyKind) + ".");
    // Content that ends right after the key is a removal, so the entry keeps no value.
    if (reader.remaining() > 0) {
        entry.value = reader.readValue();
        if (reader.remaining() > 0)
            throw BoxError(BoxErrorKind::Undecodable, std::to_string(reader.remaining()) +
                                                          " bytes follow the value of key " +
                                                          describeKey(entry.key) + ".");
    }
    return entry;
}

} // namespace

std::vector<std::uint8_t> encodeFrame(const FrameEntry& entry, const AdapterRegistry& registry) {
    BinaryWriter writer(registry);
    writer.writeUint32(0); // the length, known once the value is written
    if (const auto* number = std::get_if<std::uint32_t>(&entry.key)) {
        writer.writeByte(std::uint8_t(KeyKind::Integer));
        writer.writeUint32(*number);
    } else {
        const auto& text = std::get<std::string>(entry.key);
        if (text.size() > kMaxTextKeyBytes)
            throw BoxError(BoxErrorKind::InvalidArgument, "A key is longer than 255 bytes.");
        writer.writeByte(std::uint8_t(KeyKind::Text));
        writer.writeByte(std::uint8_t(text.size()));
        writer.writeBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    if (entry.value)
        writer.writeValue(*entry.value);

    auto& bytes = writer.bytes();
    // The bytes already include the four length bytes, so adding the checksum gives the whole
    // frame. An integer key with no value is 4 + 1 + 4 = 9 bytes, plus 4, so 13.
    const std::size_t length = bytes.size() + kChecksumBytes;
    if (length > std::numeric_limits<std::uint32_t>::max())
        throw BoxError(BoxErrorKind::InvalidArgument,
                       "The value of key " + describeKey(entry.key) + " does not fit in one frame.");
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        bytes[i] = std::uint8_t(length >> (8 * i));
    const std::uint32_t checksum = crc32(bytes);
    writer.writeUint32(checksum);
    return std::move(bytes);
}

std::size_t readFrames(std::span<const std::uint8_t> bytes, const AdapterRegistry& registry,
                       const std::function<void(DecodedFrame&&)>& onFrame) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const std::size_t left = bytes.size() - offset;
        if (left < kLengthBytes)
            break;
        const std::size_t length = uint32At(bytes, offset);
        if (length < kMinFrameLength || length > left)
            break;
        // The checksum covers the length field, the key and the value, that is, every byte of the
        // frame except the last four.
        const auto covered = bytes.subspan(offset, length - kChecksumBytes);
        if (crc32(covered) != uint32At(bytes, offset + length - kChecksumBytes))
            break;
        try {
            onFrame(DecodedFrame{decodeEntry(covered.subspan(kLengthBytes), registry), offset, length});
        } catch (const BoxError& error) {
            throw BoxError(error.kind(), "Frame at byte " + std::to_string(offset) + ": " + error.what());
        }
        offset += length;
    }
    return offset;
}

} // namespace zelvan::store
