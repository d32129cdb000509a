/*
 * Reads, writes, prints and hashes the fourteen-field IP description. One field visitor keeps the
 * field order and names the same across all four, and the field's type chooses between text and
 * number handling.
 */
#include "providers/user_ip_info.h"

#include <QHash>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace zelvan {

namespace {

// A missing member and a JSON null both count as nothing. Any other non-string throws, naming the
// JSON member.
std::optional<QString> text(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw std::invalid_argument(std::string("IP information: \"") + name + "\" is not a string");
    return QString::fromStdString(found->get<std::string>());
}

std::optional<IpNumber> number(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    // Integers, unsigned ones included, keep their whole form, while floats keep their real form.
    // That way toJson writes each number back as the kind it was received.
    if (found->is_number_integer())
        return IpNumber{true, found->get<long long>(), 0};
    if (found->is_number_float())
        return IpNumber{false, 0, found->get<double>()};
    throw std::invalid_argument(std::string("IP information: \"") + name + "\" is not a number");
}

// Visits the fourteen fields in their order with their JSON names and their own names.
template <typename Info, typename Visit> void eachField(Info& info, Visit&& visit) {
    visit("ip", "ip", info.ip);
    visit("continent_code", "continentCode", info.continentCode);
    visit("country", "country", info.country);
    visit("country_code", "countryCode", info.countryCode);
    visit("country_code3", "countryCode3", info.countryCode3);
    visit("region", "region", info.region);
    visit("region_code", "regionCode", info.regionCode);
    visit("city", "city", info.city);
    visit("latitude", "latitude", info.latitude);
    visit("longitude", "longitude", info.longitude);
    visit("timezone", "timezone", info.timezone);
    visit("offset", "offset", info.offset);
    visit("asn", "asn", info.asn);
    visit("organization", "organization", info.organization);
}

} // namespace

QString IpNumber::text() const {
    if (whole)
        return QString::number(integer);
    QString written = QString::number(real, 'g', 17);
    // The shortest form that reads back as the same value, with at least one digit after the point.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString candidate = QString::number(real, 'g', precision);
        if (candidate.toDouble() == real) {
            written = candidate;
            break;
        }
    }
    // Exponent, infinity and NaN forms are left unchanged. For example, 1e20 stays "1e+20".
    if (!written.contains(QLatin1Char('.')) && !written.contains(QLatin1Char('e')) &&
        !written.contains(QLatin1String("inf")) && !written.contains(QLatin1String("nan")))
        written += QStringLiteral(".0");
    return written;
}

UserIpInfo UserIpInfo::fromJson(const nlohmann::json& object) {
    // A top-level array or string is refused before any member is read.
    if (!object.is_object())
        throw std::invalid_argument("IP information: the answer is not a JSON object");
    UserIpInfo info;
    eachField(info, [&object](const char* name, const char*, auto& field) {
        // The field's type chooses the parser at compile time, so latitude, longitude, offset and
        // asn go through number and the rest through text.
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<IpNumber>>)
            field = number(object, name);
        else
            field = text(object, name);
    });
    return info;
}

nlohmann::ordered_json UserIpInfo::toJson() const {
    // ordered_json keeps insertion order, so the output members follow the visitor's order rather
    // than being sorted.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    eachField(*this, [&json](const char* name, const char*, const auto& field) {
        if (!field)
            json[name] = nullptr;
        else if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<IpNumber>>)
            json[name] =
                field->whole ? nlohmann::ordered_json(field->integer) : nlohmann::ordered_json(field->real);
        else
            json[name] = field->toStdString();
    });
    return json;
}

QString UserIpInfo::toString() const {
    QStringList parts;
    // This uses the visitor's own names (continentCode), not the JSON names (continent_code).
    eachField(*this, [&parts](const char*, const char* label, const auto& field) {
        QString value = QStringLiteral("null");
        if (field) {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<IpNumber>>)
                value = field->text();
            else
                value = *field;
        }
        parts.append(QString::fromLatin1(label) + QStringLiteral(": ") + value);
    });
    return parts.join(QStringLiteral(", "));
}

std::size_t UserIpInfo::hash() const {
    std::size_t combined = 0;
    eachField(*this, [&combined](const char*, const char*, const auto& field) {
        if (!field)
            combined ^= std::hash<std::nullptr_t>{}(nullptr);
        else if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::optional<IpNumber>>)
            combined ^= std::hash<double>{}(field->value());
        else
            combined ^= qHash(*field);
    });
    return combined;
}

} // namespace zelvan
