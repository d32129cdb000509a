#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <variant>

namespace zelvan::store {

/// A box key: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes. Integers sort before texts.
using BoxKey = std::variant<std::uint32_t, std::string>;

/// A value of a record type; `typeId` names the adapter that writes and reads it.
struct BoxRecord {
    std::uint8_t typeId = 0;
    std::any value;
};

/// A stored value: null, integer, flag, text or record.
using BoxValue = std::variant<std::monostate, std::int64_t, bool, std::string, BoxRecord>;

/// The kind bytes of the typed-value encoding. A record's kind byte is its type id plus kFirstRecordKind.
enum class ValueKind : std::uint8_t { Null = 0, Integer = 1, Bool = 3, Text = 4 };
inline constexpr std::uint8_t kFirstRecordKind = 32;
inline constexpr std::uint8_t kMaxTypeId = 255 - kFirstRecordKind;

/// A key as error messages show it.
std::string describeKey(const BoxKey& key);

} // namespace zelvan::store
