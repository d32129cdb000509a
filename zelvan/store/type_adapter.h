#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>

namespace zelvan::store {

class BinaryReader;
class BinaryWriter;

/// Turns one record type into bytes and back. The store writes the kind byte (type id + 32) itself; the
/// adapter writes and reads only what follows it.
class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;

    virtual std::uint8_t typeId() const = 0;
    /// Reads one record; the std::any holds the adapter's record type.
    virtual std::any readAny(BinaryReader& reader) const = 0;
    /// Writes `record`, which holds the adapter's record type.
    virtual void writeAny(BinaryWriter& writer, const std::any& record) const = 0;
};

/// The record adapters a store knows, by type id. Filled before any box is opened, read-only afterwards
/// (so the worker thread may read it while the event loop runs).
class AdapterRegistry {
public:
    /// Fails when the type id is above kMaxTypeId or already taken.
    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter);
    /// The adapter for `typeId`, or nullptr.
    const TypeAdapter* find(std::uint8_t typeId) const;

private:
    std::map<std::uint8_t, std::shared_ptr<const TypeAdapter>> m_adapters;
};

} // namespace zelvan::store
