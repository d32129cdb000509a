/*
 * Reads the geo-IP answer into an IPDetails, giving each missing or null member a fixed default
 * and refusing any other value that is not a string.
 */
#include "helpers/ip_details.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zelvan {

namespace {

QString member(const nlohmann::json& object, const char* name, const char* absent) {
    const auto found = object.find(name);
    // Null counts as missing, so {"zip": null} yields " - - - - " just like an absent zip.
    if (found == object.end() || found->is_null())
        return QString::fromUtf8(absent);
    // A number is not turned into text: {"zip": 12345} raises instead.
    if (!found->is_string())
        throw std::invalid_argument(std::string("IP details: \"") + name + "\" is not a string");
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

IPDetails IPDetails::placeholder() {
    // Values follow the struct's field order: country, regionName, city, zip, timezone, isp, then
    // an empty query.
    return {QStringLiteral("country"),
            QStringLiteral("regionName"),
            QStringLiteral("city"),
            QStringLiteral("zip"),
            QStringLiteral("timezone"),
            QStringLiteral("isp"),
            QString()};
}

IPDetails IPDetails::fromJson(const nlohmann::json& object) {
    if (!object.is_object())
        throw std::invalid_argument("IP details: the answer is not a JSON object");
    return {member(object, "country", ""),
            member(object, "regionName", ""),
            member(object, "city", ""),
            member(object, "zip", " - - - - "),
            member(object, "timezone", "Unknown"),
            member(object, "isp", "Unknown"),
            member(object, "query", "Not available")};
}

} // namespace zelvan
