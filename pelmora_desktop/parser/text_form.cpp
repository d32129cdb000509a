/*
 * Builds the text form in one growing string. The constructor writes the class name and a colon.
 * Each field overload turns its value into text and passes it to the string_view overload, which
 * appends a line break, a tab, the label, ": " and the value. Each call returns the same object so
 * calls can chain, and text() reads the result at the end.
 */
#include "parser/text_form.h"

namespace {

// Items are joined by ", " inside square brackets; e.g. {1, 2} gives "[1, 2]" and an empty list
// gives "[]".
template <typename T, typename Print> std::string listText(const std::vector<T>& values, Print print) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += print(values[i]);
    }
    return text + "]";
}

} // namespace

TextForm::TextForm(std::string_view className) : m_text(className) {
    m_text += ':';
}

TextForm& TextForm::field(std::string_view label, std::string_view value) {
    m_text += "\n\t";
    m_text += label;
    m_text += ": ";
    m_text += value;
    return *this;
}

TextForm& TextForm::field(std::string_view label, const std::string& value) {
    return field(label, std::string_view(value));
}

TextForm& TextForm::field(std::string_view label, const std::optional<std::string>& value) {
    // None prints as the word "null", while a present empty string prints nothing after ": ".
    return field(label, value ? std::string_view(*value) : std::string_view("null"));
}

TextForm& TextForm::field(std::string_view label, int64_t value) {
    return field(label, std::to_string(value));
}

TextForm& TextForm::field(std::string_view label, const std::optional<int64_t>& value) {
    return field(label, value ? std::to_string(*value) : std::string("null"));
}

TextForm& TextForm::field(std::string_view label, bool value) {
    return field(label, std::string_view(value ? "true" : "false"));
}

TextForm& TextForm::field(std::string_view label, const std::vector<std::string>& values) {
    return field(label, listText(values, [](const std::string& value) { return value; }));
}

TextForm& TextForm::field(std::string_view label, const std::vector<int64_t>& values) {
    return field(label, listText(values, [](int64_t value) { return std::to_string(value); }));
}

// The stream's text is not indented, so its header starts a new line and its tab-indented fields
// sit at the same depth as the record's own fields.
TextForm& TextForm::stream(const std::optional<StreamField>& stream) {
    m_text += '\n';
    m_text += stream ? stream->toString() : std::string("null");
    return *this;
}
