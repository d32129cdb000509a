#include "utils/percent_decoding.h"

#include "utils/decode_errors.h"
#include "utils/hex_digit.h"
#include "utils/utf8.h"

std::string percentDecodeUtf8(std::string_view text, bool plusAsBlank) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (text.size() - i < 3)
                throw FormatError("Incomplete percent escape");
            const int high = hexDigitValue(text[i + 1]);
            const int low = hexDigitValue(text[i + 2]);
            if (high < 0 || low < 0)
                throw FormatError("Invalid percent escape");
            bytes.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusAsBlank) {
            bytes.push_back(' ');
        } else {
            bytes.push_back(c);
        }
    }
    requireUtf8(bytes, "Percent-decoded text");
    return bytes;
}
