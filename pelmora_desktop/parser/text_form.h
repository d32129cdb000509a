#pragma once

#include "parser/stream_field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Builds the diagnostic text form of a record: the class name and ":", then for each field a line break,
/// a tab, the label, ": " and the value. None prints as "null", a flag as "true"/"false", a list in
/// square brackets separated by ", ".
class TextForm {
public:
    explicit TextForm(std::string_view className);

    TextForm& field(std::string_view label, std::string_view value);
    TextForm& field(std::string_view label, const std::string& value);
    TextForm& field(std::string_view label, const std::optional<std::string>& value);
    TextForm& field(std::string_view label, int64_t value);
    TextForm& field(std::string_view label, const std::optional<int64_t>& value);
    TextForm& field(std::string_view label, bool value);
    TextForm& field(std::string_view label, const std::vector<std::string>& values);
    TextForm& field(std::string_view label, const std::vector<int64_t>& values);
    /// A line break and the stream's own text form ("null" when there is none).
    TextForm& stream(const std::optional<StreamField>& stream);

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};
