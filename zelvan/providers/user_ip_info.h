#pragma once

#include <QString>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace zelvan {

/// A JSON number as the service sent it: whole or real. Numbers compare by value (1 equals 1.0).
struct IpNumber {
    bool whole = true;
    long long integer = 0;
    double real = 0;

    double value() const { return whole ? static_cast<double>(integer) : real; }
    bool operator==(const IpNumber& other) const { return value() == other.value(); }
    /// Digits for a whole number, at least one digit after the point for a real one.
    QString text() const;
};

/// The machine's public address as the HTTPS geo-IP service describes it; every field may be missing.
struct UserIpInfo {
    std::optional<QString> ip;
    std::optional<QString> continentCode;
    std::optional<QString> country;
    std::optional<QString> countryCode;
    std::optional<QString> countryCode3;
    std::optional<QString> region;
    std::optional<QString> regionCode;
    std::optional<QString> city;
    std::optional<IpNumber> latitude;
    std::optional<IpNumber> longitude;
    std::optional<QString> timezone;
    std::optional<IpNumber> offset;
    std::optional<IpNumber> asn;
    std::optional<QString> organization;

    /// From a decoded JSON object; raises std::invalid_argument when it is not an object or a member is of
    /// the wrong kind (a missing or null member is nothing).
    static UserIpInfo fromJson(const nlohmann::json& object);
    /// The fourteen members in order, null for nothing.
    nlohmann::ordered_json toJson() const;
    /// "ip: …, continentCode: …, …, organization: …", "null" for nothing.
    QString toString() const;
    /// The exclusive or of the fields' hashes.
    std::size_t hash() const;

    bool operator==(const UserIpInfo&) const = default;
};

} // namespace zelvan
