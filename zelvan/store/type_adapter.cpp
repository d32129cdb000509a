/*
 * Keeps record adapters in a map keyed by type id, refuses ids above the limit or already taken,
 * and hands out non-owning pointers to them.
 */
#include "store/type_adapter.h"

#include "store/box_error.h"
#include "store/box_value.h"

#include <string>

namespace zelvan::store {

void AdapterRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
    const std::uint8_t id = adapter->typeId();
    if (id > kMaxTypeId)
        throw BoxError(BoxErrorKind::InvalidArgument,
                       "Type id " + std::to_string(id) + " is above " + std::to_string(kMaxTypeId) + ".");
    // emplace leaves an existing entry untouched, so a second adapter for the same id throws and
    // the first one stays.
    if (!m_adapters.emplace(id, std::move(adapter)).second)
        throw BoxError(BoxErrorKind::InvalidArgument,
                       "An adapter for type id " + std::to_string(id) + " is already registered.");
}

const TypeAdapter* AdapterRegistry::find(std::uint8_t typeId) const {
    const auto it = m_adapters.find(typeId);
    return it == m_adapters.end() ? nullptr : it->second.get();
}

} // namespace zelvan::store
