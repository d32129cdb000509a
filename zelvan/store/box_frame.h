#pragma once

#include "store/box_value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace zelvan::store {

class AdapterRegistry;

/// One key's change: a value sets the key, no value removes it.
struct FrameEntry {
    BoxKey key;
    std::optional<BoxValue> value;
};

/// A frame as it was found in a box file.
struct DecodedFrame {
    FrameEntry entry;
    std::size_t offset = 0;
    std::size_t length = 0;
};

/// The frame of one entry: length, key kind, key, typed value (absent for a removal) and CRC-32, all
/// little-endian, the length counting the whole frame.
std::vector<std::uint8_t> encodeFrame(const FrameEntry& entry, const AdapterRegistry& registry);

/// Reads frames from the start of `bytes` and hands each to `onFrame`. Stops at the first frame that is
/// torn or damaged (fewer than four length bytes, a length below 8 or past the end, a checksum mismatch)
/// and returns the number of bytes before it: everything from there on is the damaged tail of an
/// interrupted write. A frame whose checksum matches but whose key or value cannot be decoded is not
/// damage but content this store cannot read; it fails with BoxError.
std::size_t readFrames(std::span<const std::uint8_t> bytes, const AdapterRegistry& registry,
                       const std::function<void(DecodedFrame&&)>& onFrame);

} // namespace zelvan::store
