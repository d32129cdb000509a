/*
 * Wraps a backend answer's JSON object and reads it strictly. parse accepts only bytes that are
 * UTF-8, JSON and an object at the top. The readers then differ on missing values: result reports
 * them as nothing, text raises BackendAnswerError, and dayCount gives a fixed text.
 */
#include "repositories/backend_answer.h"

#include <QStringDecoder>
#include <utility>

namespace zelvan {

namespace {

std::string describe(std::string_view object, std::string_view key) {
    return std::string(object) + "." + std::string(key);
}

} // namespace

BackendAnswer::BackendAnswer(nlohmann::json json) : m_json(std::move(json)) {}

BackendAnswer BackendAnswer::parse(const QByteArray& body) {
    // Stateless decoding checks the whole body in one pass. The decoded string is thrown away;
    // only hasError matters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder.decode(body));
    if (decoder.hasError())
        throw BackendAnswerError("backend answer is not valid UTF-8");
    nlohmann::json parsed;
    try {
        // The raw bytes are parsed, not the decoded text; the UTF-8 check above is what rejects
        // malformed sequences.
        parsed = nlohmann::json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::parse_error& error) {
        throw BackendAnswerError(std::string("backend answer is not JSON: ") + error.what());
    }
    if (!parsed.is_object())
        throw BackendAnswerError("backend answer is not a JSON object");
    return BackendAnswer(std::move(parsed));
}

std::optional<std::string> BackendAnswer::result() const {
    const auto found = m_json.find("result");
    // For example, {"result": 1} gives nothing, just like a missing key.
    if (found == m_json.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

bool BackendAnswer::resultIs(std::string_view word) const {
    const std::optional<std::string> actual = result();
    return actual && *actual == word;
}

QString BackendAnswer::text(std::string_view object, std::string_view key) const {
    const auto outer = m_json.find(object);
    if (outer == m_json.end() || !outer->is_object())
        throw BackendAnswerError("backend answer has no object " + std::string(object));
    const auto value = outer->find(key);
    // A missing key and a value of the wrong kind raise different messages, each naming
    // object.key.
    if (value == outer->end())
        throw BackendAnswerError("backend answer lacks " + describe(object, key));
    if (!value->is_string())
        throw BackendAnswerError("backend answer's " + describe(object, key) + " is not a string");
    return QString::fromStdString(value->get<std::string>());
}

QString BackendAnswer::dayCount(std::string_view key) const {
    const auto value = m_json.find(key);
    // For example, 30 gives "30", "30" gives "30", and a missing key or null gives "null". Any
    // other JSON value is written out by dump.
    if (value == m_json.end() || value->is_null())
        return QStringLiteral("null");
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

} // namespace zelvan
