#pragma once

#include <nlohmann/json.hpp>
#include <string>

/// Writes JSON text exactly as ordered_json::dump(2, ' ', false, error_handler_t::replace) does, but
/// without its per-byte UTF-8 walk for the plain ASCII texts that make up nearly all of a core document.
/// Anything else (texts needing escapes or holding non-ASCII bytes, floating-point numbers, binary
/// values) goes to nlohmann's own serializer, so the output never differs from dump().
class IndentedJsonWriter {
public:
    explicit IndentedJsonWriter(std::string& out);

    /// Appends the value as it would appear nested `indent` spaces deep.
    void write(const nlohmann::ordered_json& value, unsigned indent);

    /// Appends the text as a quoted, escaped JSON string.
    void writeString(const std::string& text);

    /// Appends text that is already JSON.
    void writeRaw(const std::string& text) { m_out += text; }

private:
    /// Appends the text quoted when it needs no escaping; false (and nothing appended) otherwise.
    bool writePlainString(const std::string& text);
    void writeIndent(unsigned indent);

    std::string& m_out;
    nlohmann::detail::serializer<nlohmann::ordered_json> m_fallback;
};
