/*
 * Reads typed fields from a parsed JSON object of a link body. Each strict reader goes through
 * valueOf, which treats absent and null alike, then checks the type and throws through wrongType.
 * asInteger joins the library's separate signed and unsigned integer kinds into one int64_t.
 * jsonLooseInteger skips this checking and falls back to 0, and parseJsonObject turns the
 * library's parse errors into FormatError.
 */
#include "parser/json_fields.h"

#include "utils/decimal.h"
#include "utils/decode_errors.h"

#include <limits>

namespace {

const nlohmann::json* valueOf(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    // Null counts as absent, so {"port": null} gives none rather than a type error.
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
    // Only the key goes into the message; the value may hold credentials.
    throw FormatError(std::string("JSON value \"") + key + "\" is not " + expected);
}

std::optional<int64_t> asInteger(const nlohmann::json& value) {
    // The library keeps non-negative integers as unsigned. A value above the int64_t maximum, such
    // as 9223372036854775808, gives none, so the caller reports a wrong type instead of wrapping
    // to a negative number.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<uint64_t>();
        if (unsignedValue > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(unsignedValue);
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    // Floating-point numbers, even 443.0, and every other type are not integers here.
    return std::nullopt;
}

} // namespace

std::optional<std::string> jsonText(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = valueOf(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "a text");
    return value->get<std::string>();
}

std::optional<int64_t> jsonInteger(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = valueOf(object, key);
    if (!value)
        return std::nullopt;
    const std::optional<int64_t> integer = asInteger(*value);
    if (!integer)
        wrongType(key, "an integer");
    return integer;
}

std::optional<bool> jsonFlag(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = valueOf(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "true or false");
    return value->get<bool>();
}

std::vector<std::string> jsonTextList(const nlohmann::json& object, const char* key) {
    std::vector<std::string> texts;
    const nlohmann::json* value = valueOf(object, key);
    if (!value)
        return texts;
    if (!value->is_array())
        wrongType(key, "a list");
    // One element of the wrong type fails the whole list, with no partial result.
    for (const nlohmann::json& element : *value) {
        if (!element.is_string())
            wrongType(key, "a list of texts");
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

std::vector<int64_t> jsonIntegerList(const nlohmann::json& object, const char* key) {
    std::vector<int64_t> integers;
    const nlohmann::json* value = valueOf(object, key);
    if (!value)
        return integers;
    if (!value->is_array())
        wrongType(key, "a list");
    for (const nlohmann::json& element : *value) {
        const std::optional<int64_t> integer = asInteger(element);
        if (!integer)
            wrongType(key, "a list of integers");
        integers.push_back(*integer);
    }
    return integers;
}

int64_t jsonLooseInteger(const nlohmann::json& object, const char* key) {
    // Unlike the strict readers, nothing throws here. A null or true is neither text nor integer
    // and gives 0; the text "443" gives 443; text that parseDecimalInt64 rejects gives 0.
    const auto found = object.find(key);
    if (found == object.end())
        return 0;
    if (found->is_string())
        return parseDecimalInt64(found->get_ref<const std::string&>()).value_or(0);
    // A number with a fraction or exponent never reads as an integer in its text form.
    return asInteger(*found).value_or(0);
}

nlohmann::json parseJsonObject(const std::string& text) {
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // Only the byte offset of the error goes into the message, never the text.
        throw FormatError("Link body is not JSON (byte " + std::to_string(error.byte) + ")");
    }
    // Valid JSON that is an array, number or string is still rejected.
    if (!value.is_object())
        throw FormatError("Link body is not a JSON object");
    return value;
}
