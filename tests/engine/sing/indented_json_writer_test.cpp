// The document writer must give exactly what nlohmann's own dump(2) gives, with invalid UTF-8 replaced.

#include "sing/indented_json_writer.h"

#include <gtest/gtest.h>
#include <string>

using nlohmann::ordered_json;

namespace {

// Writes the value from indent depth 0 into a fresh string, to be compared with dumped for the
// same value.
std::string written(const ordered_json& value) {
    std::string out;
    IndentedJsonWriter(out).write(value, 0);
    return out;
}

// The reference: two-space indent, ensure_ascii off, and the replace handler, which puts U+FFFD in
// place of invalid UTF-8 bytes instead of throwing.
std::string dumped(const ordered_json& value) {
    return value.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

struct WriterCase {
    const char* name;
    ordered_json value;
};

// Texts and numbers that leave the plain path, inside the containers the document uses.
const WriterCase kCases[] = {
    {"plain ascii", {{"a", "abc"}, {"b", 1}}},
    {"quote and backslash", {{"q\"k", "a\\b\"c"}}},
    {"control characters", {{"c", std::string("\x01\t\n\r\x1f", 5)}}},
    {"delete character", {{"d", "a\x7f"}}},
    {"non-ascii text", {{"fa", "سرور"}, {"emoji", "\xf0\x9f\x9a\x80"}}},
    {"invalid utf-8 replaced", {{"bad", std::string("a\xff\xc3")}, {"\xfe", "key"}}},
    {"numbers", {{"i", -42}, {"u", 18446744073709551615u}, {"f", 0.1}, {"e", 1e300}}},
    {"literals", {{"t", true}, {"f", false}, {"n", nullptr}}},
    {"empty containers", {{"o", ordered_json::object()}, {"l", ordered_json::array()}}},
    {"nested lists and objects",
     {{"rules", ordered_json::array({{{"port", {53, 443}}, {"outbound", "dns-out"}}, {{"ip", {"ff00::/8"}}}})}}},
    {"top-level list", ordered_json::array({1, "two", ordered_json::object(), ordered_json::array({3})})},
    {"top-level text", "alone"},
    {"binary value", ordered_json::binary({1, 2, 3})},
};

// All cases run inside one test, so SCOPED_TRACE names the failing case; the binary value case
// also checks that the writer handles a kind the document never holds.
TEST(IndentedJsonWriter, WritesWhatDumpWrites) {
    for (const WriterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.value), dumped(c.value));
    }
}

} // namespace
