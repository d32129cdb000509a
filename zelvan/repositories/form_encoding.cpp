/*
 * Builds a form-encoded body by turning each field's name and value into UTF-8 bytes and escaping
 * them one by one. No fields give an empty body; a pair with an empty name and value gives "=".
 */
#include "repositories/form_encoding.h"

namespace zelvan {

namespace {

bool keptAsIs(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

void appendEncoded(QByteArray& out, const QString& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Bytes of 0x80 and up are negative as char, fail every range test and reach the percent
    // branch. For example, "é" is C3 A9 and gives "%C3%A9", and "a b&c" gives "a+b%26c".
    for (const char c : text.toUtf8()) {
        if (keptAsIs(c)) {
            out.append(c);
        } else if (c == ' ') {
            out.append('+');
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0x0F]);
        }
    }
}

} // namespace

QByteArray encodeForm(const FormFields& fields) {
    QByteArray body;
    for (const FormField& field : fields) {
        if (!body.isEmpty())
            body.append('&');
        appendEncoded(body, field.name);
        body.append('=');
        appendEncoded(body, field.value);
    }
    return body;
}

} // namespace zelvan
