/*
 * Checks UTF-8 by classifying each lead byte into a sequence length and an allowed range for the
 * second byte, then requiring every later byte of the sequence to be a continuation byte.
 */
#include "utils/utf8.h"

#include "utils/decode_errors.h"

#include <string>

namespace {

// Length of the sequence that starts with `lead`, and the range its second byte must fall in (RFC 3629,
// which rules out overlong forms and surrogates through that range).
struct LeadByte {
    int length;
    unsigned char secondMin;
    unsigned char secondMax;
};

// Continuation bytes 0x80 to 0xBF, 0xC0, 0xC1 and 0xF5 upward fall through to length 0. The
// narrowed second-byte ranges refuse overlong forms after 0xE0 and 0xF0, surrogates after 0xED,
// and code points past U+10FFFF after 0xF4.
LeadByte classify(unsigned char lead) {
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const LeadByte lead = classify(static_cast<unsigned char>(bytes[i]));
        // The remaining length is checked before any byte is read, so a cut sequence such as
        // "\xE2\x82" at the end fails here.
        if (lead.length == 0 || bytes.size() - i < static_cast<size_t>(lead.length))
            return false;
        if (lead.length > 1) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            if (second < lead.secondMin || second > lead.secondMax)
                return false;
            // The second byte was checked against its own range above, so the plain continuation
            // check starts at the third byte.
            for (int k = 2; k < lead.length; ++k) {
                const auto next = static_cast<unsigned char>(bytes[i + k]);
                if (next < 0x80 || next > 0xBF)
                    return false;
            }
        }
        i += lead.length;
    }
    return true;
}

void requireUtf8(std::string_view bytes, std::string_view what) {
    // The message is built from `what`: "Percent-decoded text" gives "Percent-decoded text is not
    // valid UTF-8".
    if (!isValidUtf8(bytes))
        throw FormatError(std::string(what) + " is not valid UTF-8");
}
