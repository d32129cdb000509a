/*
 * Tests encodeForm, which joins name-value pairs as an HTML form body: each value's UTF-8 bytes
 * are percent-escaped with uppercase hex, a space becomes a plus, letters, digits and -._ stay as
 * they are, and pairs are joined by & in the order given.
 */
#include "repositories/form_encoding.h"

#include <gtest/gtest.h>

namespace {

using zelvan::encodeForm;

struct EncodingCase {
    const char* label;
    QString value;
    QByteArray encoded;
};

class FormEncodingValues : public testing::TestWithParam<EncodingCase> {};

TEST_P(FormEncodingValues, EncodesTheValueAsHtmlFormsDo) {
    // Every case puts its value under the name v, so the expected body is "v=" followed by the
    // case's encoding.
    EXPECT_EQ(encodeForm({{QStringLiteral("v"), GetParam().value}}), "v=" + GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormEncodingValues,
    testing::Values(EncodingCase{"Blank", QStringLiteral("ali reza"), "ali+reza"},
                    EncodingCase{"PersianLetterIsTwoEscapes", QStringLiteral("ش"), "%D8%B4"},
                    EncodingCase{"UnreservedKept", QStringLiteral("Az09-._"), "Az09-._"},
                    // Unlike RFC 3986's unreserved set, the form encoding escapes the tilde and the star.
                    EncodingCase{"TildeAndStarEscaped", QStringLiteral("~*"), "%7E%2A"},
                    EncodingCase{"Separators", QStringLiteral("a&b=c+d%"), "a%26b%3Dc%2Bd%25"},
                    EncodingCase{"NotTrimmed", QStringLiteral(" x "), "+x+"}, EncodingCase{"Empty", QString(), ""},
                    EncodingCase{"EmojiIsFourEscapes", QStringLiteral("🎉"), "%F0%9F%8E%89"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.label; });

// Names are escaped too ("a b" becomes a+b), field order is kept, and an empty list gives an empty
// body.
TEST(FormEncoding, KeepsTheFieldOrderAndEncodesNames) {
    EXPECT_EQ(encodeForm({{QStringLiteral("b"), QStringLiteral("2")},
                          {QStringLiteral("a b"), QStringLiteral("1")},
                          {QStringLiteral("c"), QString()}}),
              "b=2&a+b=1&c=");
    EXPECT_EQ(encodeForm({}), "");
}

} // namespace
