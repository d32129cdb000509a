#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace zelvan {

/// The machine's public address and where it lies, as the plain-HTTP geo-IP service describes it.
struct IPDetails {
    QString country;
    QString regionName;
    QString city;
    QString zip;
    QString timezone;
    QString isp;
    /// The public address itself.
    QString query;

    /// The record before the first answer: each field holds its own name, the address is empty.
    static IPDetails placeholder();
    /// From a decoded JSON object; a member that is missing or null gets its default ("", " - - - - " for
    /// zip, "Unknown" for timezone and isp, "Not available" for query). Raises std::invalid_argument when
    /// `object` is not an object or a member that is present is not a string.
    static IPDetails fromJson(const nlohmann::json& object);

    bool operator==(const IPDetails&) const = default;
};

} // namespace zelvan
