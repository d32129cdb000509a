#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Strictly typed reads from a JSON object of a link body. An absent key or a JSON null gives none (or an
// empty list); a value of another type throws FormatError naming the key, never echoing the value.

std::optional<std::string> jsonText(const nlohmann::json& object, const char* key);
std::optional<int64_t> jsonInteger(const nlohmann::json& object, const char* key);
std::optional<bool> jsonFlag(const nlohmann::json& object, const char* key);
std::vector<std::string> jsonTextList(const nlohmann::json& object, const char* key);
std::vector<int64_t> jsonIntegerList(const nlohmann::json& object, const char* key);

/// Any value through its text form, read as a decimal integer: 0 when absent or no integer.
int64_t jsonLooseInteger(const nlohmann::json& object, const char* key);

/// Parses text that must be a JSON object; throws FormatError otherwise. The error text leaves out the
/// input, which holds credentials.
nlohmann::json parseJsonObject(const std::string& text);
