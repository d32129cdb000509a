/*
 * Formats keys for error messages: an integer key as its decimal digits, a text key inside double
 * quotes.
 */
#include "store/box_value.h"

namespace zelvan::store {

std::string describeKey(const BoxKey& key) {
    if (const auto* number = std::get_if<std::uint32_t>(&key))
        return std::to_string(*number);
    return '"' + std::get<std::string>(key) + '"';
}

} // namespace zelvan::store
