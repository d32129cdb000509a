/*
 * Writes indented JSON by hand for the common value kinds and passes everything else to nlohmann's
 * serializer, which appends to the same string. write() recurses through objects and arrays, two
 * spaces deeper per level. Plain ASCII keys and strings, booleans, null and integers are appended
 * directly. Floating-point numbers, binary values and strings that need escaping are dumped
 * through m_fallback at the current indent, so both paths interleave in one output.
 */
#include "sing/indented_json_writer.h"

#include <algorithm>
#include <charconv>

using nlohmann::ordered_json;

namespace {

constexpr unsigned kIndentStep = 2;

// Bytes that JSON writes as they are: printable ASCII other than the quote and the backslash. DEL (0x7f)
// is left out although dump() keeps it, so that the slow path alone decides anything unusual.
bool isPlainAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\';
    });
}

template <typename Integer> void appendInteger(std::string& out, Integer value) {
    // 24 characters hold any 64-bit value: at most 20 digits, or 19 digits plus a minus sign.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

} // namespace

// The fallback writes into the same string as m_out, so output from both paths lands in call
// order. The replace handler substitutes invalid UTF-8 instead of throwing.
IndentedJsonWriter::IndentedJsonWriter(std::string& out)
    : m_out(out),
      m_fallback(nlohmann::detail::output_adapter<char>(out), ' ', ordered_json::error_handler_t::replace) {}

void IndentedJsonWriter::write(const ordered_json& value, unsigned indent) {
    switch (value.type()) {
    case ordered_json::value_t::object: {
        const auto& members = value.get_ref<const ordered_json::object_t&>();
        // Empty containers stay on one line, as dump() writes them: {} and [].
        if (members.empty()) {
            m_out += "{}";
            return;
        }
        m_out += "{\n";
        bool first = true;
        // Each member goes on its own line two spaces deeper. For example, at indent 0 the object
        // {"a":1} becomes {, then a line with two spaces and "a": 1, then }.
        for (const auto& [key, member] : members) {
            if (!first)
                m_out += ",\n";
            first = false;
            writeIndent(indent + kIndentStep);
            writeString(key);
            m_out += ": ";
            write(member, indent + kIndentStep);
        }
        m_out += '\n';
        writeIndent(indent);
        m_out += '}';
        return;
    }
    case ordered_json::value_t::array: {
        const auto& elements = value.get_ref<const ordered_json::array_t&>();
        if (elements.empty()) {
            m_out += "[]";
            return;
        }
        m_out += "[\n";
        bool first = true;
        for (const auto& element : elements) {
            if (!first)
                m_out += ",\n";
            first = false;
            writeIndent(indent + kIndentStep);
            write(element, indent + kIndentStep);
        }
        m_out += '\n';
        writeIndent(indent);
        m_out += ']';
        return;
    }
    case ordered_json::value_t::string:
        if (writePlainString(value.get_ref<const std::string&>()))
            return;
        // break falls through to the fallback for strings that need escaping or hold non-ASCII
        // bytes.
        break;
    case ordered_json::value_t::boolean:
        m_out += value.get<bool>() ? "true" : "false";
        return;
    case ordered_json::value_t::null:
        m_out += "null";
        return;
    case ordered_json::value_t::number_integer:
        appendInteger(m_out, value.get<ordered_json::number_integer_t>());
        return;
    case ordered_json::value_t::number_unsigned:
        appendInteger(m_out, value.get<ordered_json::number_unsigned_t>());
        return;
    default:
        break;
    }
    // Reached for floats, binary values and strings that need escaping. Starting the fallback at
    // `indent` keeps any nested output aligned with the hand-written lines.
    m_fallback.dump(value, true, false, kIndentStep, indent);
}

void IndentedJsonWriter::writeString(const std::string& text) {
    if (!writePlainString(text))
        m_fallback.dump(ordered_json(text), true, false, kIndentStep, 0);
}

bool IndentedJsonWriter::writePlainString(const std::string& text) {
    if (!isPlainAscii(text))
        return false;
    m_out += '"';
    m_out += text;
    m_out += '"';
    return true;
}

void IndentedJsonWriter::writeIndent(unsigned indent) {
    m_out.append(indent, ' ');
}
