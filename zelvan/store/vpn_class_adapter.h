#pragma once

#include "store/type_adapter.h"
#include "store/vpn_class.h"

#include <cstddef>
#include <cstdint>

namespace zelvan::store {

/// The stored layout of a VPNClass: a field count (8), then for each field its index and its typed value.
/// Reading takes the fields in any order, lets a later index win and skips unknown indices.
class VPNClassAdapter : public TypeAdapter {
public:
    static constexpr std::uint8_t kTypeId = 0;

    std::uint8_t typeId() const override { return kTypeId; }

    void write(BinaryWriter& writer, const VPNClass& record) const;
    /// Fails with "Not enough bytes available." on short input, with a TypeMismatch BoxError when a text
    /// field is missing or a field holds a value of the wrong kind.
    VPNClass read(BinaryReader& reader) const;

    std::any readAny(BinaryReader& reader) const override;
    void writeAny(BinaryWriter& writer, const std::any& record) const override;

    /// Every adapter of this record is the same adapter.
    bool operator==(const VPNClassAdapter&) const { return true; }
    std::size_t hash() const { return kTypeId; }
};

} // namespace zelvan::store
