#pragma once

#include <nlohmann/json.hpp>
#include <optional>

/// The value, or JSON null when there is none.
template <typename T> nlohmann::ordered_json optionalJson(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}
