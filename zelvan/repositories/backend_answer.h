#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelvan {

/// A backend answer that cannot be read as the operation needs: not UTF-8, not JSON, not an object
/// where one is read, or a value of the wrong kind.
class BackendAnswerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The decoded JSON object of a backend answer, read with the backend's strict rules.
class BackendAnswer {
public:
    /// Decodes `body` as UTF-8 (a malformed sequence is an error) and parses it as one JSON object.
    static BackendAnswer parse(const QByteArray& body);

    /// The `result` word, or nothing when it is missing or not a string.
    std::optional<std::string> result() const;
    bool resultIs(std::string_view word) const;

    /// The string at `object` → `key`; anything else there (missing, null, a number) is an error.
    QString text(std::string_view object, std::string_view key) const;
    /// The day count's text form: a string unchanged, a number as written, missing or null as "null".
    QString dayCount(std::string_view key) const;

    const nlohmann::json& json() const { return m_json; }

private:
    explicit BackendAnswer(nlohmann::json json);

    nlohmann::json m_json;
};

} // namespace zelvan
