/*
 * Checks safeBase64Decode against tables of accepted and rejected inputs, and checks that
 * tryBase64Decode gives an empty optional just where safeBase64Decode throws FormatError. Accepted
 * inputs cover missing padding and both the standard and URL-safe alphabets. Rejected ones cover
 * bad lengths, bad characters, padding and blanks, and decoded bytes that are not well-formed
 * UTF-8; these last are built with base64Encode so that only the UTF-8 check can reject them.
 */
#include "base64_encode.h"
#include "case_name.h"
#include "utils/base64.h"
#include "utils/decode_errors.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* name;
    std::string input;
    std::string expected;

    // Makes gtest print the case name on failure rather than the raw bytes of the input and the
    // expected text.
    friend void PrintTo(const DecodeCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class SafeBase64Decodes : public testing::TestWithParam<DecodeCase> {};

TEST_P(SafeBase64Decodes, ToText) {
    EXPECT_EQ(safeBase64Decode(GetParam().input), GetParam().expected);
}

// Two- and three-character inputs decode like their padded forms, so missing "=" is supplied
// rather than refused.
INSTANTIATE_TEST_SUITE_P(
    Base64, SafeBase64Decodes,
    testing::Values(DecodeCase{"Empty", "", ""}, DecodeCase{"TwoCharactersGetTwoPads", "YQ", "a"},
                    DecodeCase{"ThreeCharactersGetOnePad", "YWI", "ab"},
                    DecodeCase{"MultipleOfFourUnchanged", "YWJj", "abc"}, DecodeCase{"PaddedAlready", "YQ==", "a"},
                    // 0xfb 0xff: "+/" in the standard alphabet, "-_" in the URL-safe one; "\xc3\xbf" is "ÿ".
                    DecodeCase{"StandardAlphabet", "w7/Dvw", "\xc3\xbf\xc3\xbf"},
                    DecodeCase{"UrlSafeAlphabet", "w7_Dvw", "\xc3\xbf\xc3\xbf"},
                    DecodeCase{"Persian", base64Encode("سلام"), "سلام"}),
    CaseName());

struct RejectCase {
    const char* name;
    std::string input;

    friend void PrintTo(const RejectCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class SafeBase64Rejects : public testing::TestWithParam<RejectCase> {};

TEST_P(SafeBase64Rejects, WithFormatError) {
    EXPECT_THROW(safeBase64Decode(GetParam().input), FormatError);
}

// A length one past a multiple of four cannot hold a whole byte, so five characters and one
// character are refused rather than padded.
INSTANTIATE_TEST_SUITE_P(Base64, SafeBase64Rejects,
                         testing::Values(RejectCase{"FiveCharactersGetThreePads", "YWJjZ"},
                                         RejectCase{"OneCharacter", "Y"},
                                         RejectCase{"CharacterOutsideBothAlphabets", "YW*j"},
                                         RejectCase{"PaddingInTheMiddle", "YQ==YWJj"},
                                         RejectCase{"BlankInside", "YW Jj"},
                                         RejectCase{"LoneContinuationByte", base64Encode("a\x80")},
                                         RejectCase{"OverlongSlash", base64Encode("\xc0\xaf")},
                                         RejectCase{"EncodedSurrogate", base64Encode("\xed\xa0\x80")},
                                         RejectCase{"PastLastCodePoint", base64Encode("\xf4\x90\x80\x80")},
                                         RejectCase{"TruncatedSequence", base64Encode("ab\xe2\x82")}),
                         CaseName());

} // namespace

TEST(TryBase64Decode, GivesNoneWhereSafeBase64DecodeRaises) {
    EXPECT_EQ(tryBase64Decode("YWJj"), std::optional<std::string>("abc"));
    EXPECT_EQ(tryBase64Decode("w7/Dvw"), std::optional<std::string>("\xc3\xbf\xc3\xbf"));
    EXPECT_EQ(tryBase64Decode(""), std::optional<std::string>(""));
    // Each input goes to both functions, so a change that makes them disagree on a bad input fails
    // here.
    for (const char* text : {"YWJjZ", "!!!!", "YW=j", "/w==", "wA=="}) { // bad length, alphabet, padding, UTF-8
        SCOPED_TRACE(text);
        EXPECT_EQ(tryBase64Decode(text), std::nullopt);
        EXPECT_THROW(safeBase64Decode(text), FormatError);
    }
}
