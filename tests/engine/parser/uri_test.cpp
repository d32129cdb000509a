/*
 * Tests ParsedUri::parse, which splits a share link into scheme, user info, host, port, path,
 * query and fragment, and its two decoders, queryParameters and decodedFragment. Parsing returns
 * no value for text that breaks URI syntax. Bad percent escapes are only found when the query or
 * fragment is decoded, and that step throws FormatError. The parameterized cases fix how the
 * authority is normalised: the host is lower-cased, IPv6 is unbracketed, and the port is 0 when
 * missing.
 */
#include "case_name.h"
#include "utils/decode_errors.h"
#include "utils/uri.h"

#include <gtest/gtest.h>

namespace {

// One authority case; PrintTo makes gtest show only its name in failure output.
struct UriCase {
    const char* name;
    std::string text;
    std::string userInfo;
    std::string host;
    // Zero stands for a port that is missing or written empty.
    int64_t port;

    friend void PrintTo(const UriCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class UriReads : public testing::TestWithParam<UriCase> {};

TEST_P(UriReads, AuthorityInNormalForm) {
    const UriCase& c = GetParam();
    const std::optional<ParsedUri> uri = ParsedUri::parse(c.text);
    ASSERT_TRUE(uri.has_value());
    EXPECT_EQ(uri->userInfo, c.userInfo);
    EXPECT_EQ(uri->host, c.host);
    EXPECT_EQ(uri->port, c.port);
}

// Notable rows: the last '@' ends the user info, so "p@ss@h" keeps "p@ss". '%2D' and '%7e' are
// unescaped because '-' and '~' are unreserved, while '%40', '%3a' and '%2f' stay escaped with
// upper-case hex. A '+' is no blank in user info. A broken escape is kept as written. An opaque
// "vless:opaque" has no authority at all.
INSTANTIATE_TEST_SUITE_P(
    Uri, UriReads,
    testing::Values(UriCase{"Plain", "vless://id@example.com:443", "id", "example.com", 443},
                    UriCase{"HostLowerCased", "vless://ID@Example.COM:8443/", "ID", "example.com", 8443},
                    UriCase{"NoPortIsZero", "vless://id@example.com", "id", "example.com", 0},
                    UriCase{"EmptyPortIsZero", "vless://id@example.com:", "id", "example.com", 0},
                    UriCase{"NoHost", "vless://id@:443", "id", "", 443},
                    UriCase{"Ipv6WithoutBrackets", "trojan://pw@[2001:DB8::1]:443", "pw", "2001:db8::1", 443},
                    UriCase{"Ipv6WithIpv4Tail", "trojan://pw@[::ffff:192.0.2.1]", "pw", "::ffff:192.0.2.1", 0},
                    UriCase{"EscapedUnreservedUnescaped", "ss://a%2Db%7e:p%41ss@h", "a-b~:pAss", "h", 0},
                    UriCase{"OtherEscapesKeptUpperCase", "trojan://p%40s%3as%2f@h", "p%40s%3As%2F", "h", 0},
                    UriCase{"BrokenEscapeKeptAsWritten", "trojan://100%zz@h", "100%zz", "h", 0},
                    UriCase{"PlusNotABlankInUserInfo", "trojan://a+b@h", "a+b", "h", 0},
                    UriCase{"LastAtEndsUserInfo", "trojan://p@ss@h:1", "p@ss", "h", 1},
                    UriCase{"NoAuthority", "vless:opaque", "", "", 0},
                    UriCase{"SchemeCaseIgnored", "VLESS://id@h:2", "id", "h", 2}),
    CaseName());

TEST(Uri, SplitsPathQueryAndFragment) {
    // The fragment is everything after the first '#', so a later '?' belongs to it. The scheme is
    // lower-cased.
    const auto uri = ParsedUri::parse("Vless://id@h:1/some/path?a=1#name?x");
    ASSERT_TRUE(uri.has_value());
    EXPECT_EQ(uri->scheme, "vless");
    EXPECT_EQ(uri->path, "/some/path");
    EXPECT_EQ(uri->query, "a=1");
    EXPECT_EQ(uri->fragment, "name?x");
}

TEST(Uri, RejectsTextThatIsNoUri) {
    // Each text breaks one rule: a non-digit or overflowing port, an unclosed bracket or text
    // after it, a bad hex group or nine groups in IPv6, a blank in host or scheme, a second port
    // colon, or a scheme that starts with a digit or is empty.
    for (const char* text :
         {"vless://id@host:44x3", "vless://id@[::1", "vless://id@[::1]x", "vless://id@[zz::1]:1",
          "vless://id@[1:2:3:4:5:6:7:8:9]", "vless://id@ho st:1", "vless://id@h:1:2",
          "vless://id@h:99999999999999999999", "1vless://id@h", ":nothing", "vl ess://id@h"}) {
        EXPECT_FALSE(ParsedUri::parse(text).has_value()) << text;
    }
}

TEST(Uri, QueryParametersAreDecodedAndTheLastRepeatWins) {
    // Worked example: 'a' appears twice, so its second value '3%2B4' wins and decodes to "3+4". A
    // key without '=' and an empty value both map to empty text, the empty pair between "&&" is
    // skipped, and keys are decoded too, so 'p%61th' becomes "path".
    const auto uri = ParsedUri::parse("x://h?a=1+2&b=%E2%9C%93&flag&empty=&a=3%2B4&&p%61th=%2Fws");
    ASSERT_TRUE(uri.has_value());
    const std::map<std::string, std::string> expected = {
        {"a", "3+4"}, {"b", "\xe2\x9c\x93"}, {"flag", ""}, {"empty", ""}, {"path", "/ws"}};
    EXPECT_EQ(uri->queryParameters(), expected);
}

TEST(Uri, FragmentIsDecodedWithoutTurningPlusIntoBlank) {
    // In the fragment '%20' decodes to a blank but '+' stays literal. A missing fragment and an
    // empty one both give empty text.
    EXPECT_EQ(ParsedUri::parse("x://h#My%20Server+1")->decodedFragment(), "My Server+1");
    EXPECT_EQ(ParsedUri::parse("x://h")->decodedFragment(), "");
    EXPECT_EQ(ParsedUri::parse("x://h#")->decodedFragment(), "");
}

TEST(Uri, BadEscapesFailWhenDecoded) {
    // Decoding fails on non-hex or truncated escapes and on bytes that are not valid UTF-8, such
    // as a lone %FF, in keys as well as values.
    for (const char* text : {"x://h?a=%zz", "x://h?a=%2", "x://h?a=%FF", "x://h?%C3=1"})
        EXPECT_THROW(ParsedUri::parse(text)->queryParameters(), FormatError) << text;
    for (const char* text : {"x://h#%", "x://h#%C3%28"})
        EXPECT_THROW(ParsedUri::parse(text)->decodedFragment(), FormatError) << text;
}

} // namespace
