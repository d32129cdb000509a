#include "base64_encode.h"
#include "expect_parse_uri.h"
#include "parser/parser_ss.h"
#include "parser/parser_ssr.h"
#include "utils/decode_errors.h"

#include <gtest/gtest.h>

namespace {

// Query keys such as host and path leave the stream field at its default, and the host comes back
// lower-cased.
TEST(Shadowsocks, ReadsPlainUserInformationAndQuery) {
    const ParserSS r = ParserSS::parse("ss://aes-256-gcm:secret@SS.example.com:8388/?mode=tcp_and_udp&mux=8"
                                       "&plugin=obfs-local&obfs=http&obfs-host=www.bing.com&host=x&path=y#Name");
    EXPECT_EQ(r.method, "aes-256-gcm");
    EXPECT_EQ(r.password, "secret");
    EXPECT_EQ(r.address, "ss.example.com");
    EXPECT_EQ(r.port, 8388);
    EXPECT_EQ(r.mode, "tcp_and_udp");
    EXPECT_EQ(r.mux, "8");
    EXPECT_EQ(r.plugin, "obfs-local");
    EXPECT_EQ(r.obfs, "http");
    EXPECT_EQ(r.obfsHost, "www.bing.com");
    EXPECT_EQ(r.stream, StreamField{});
}

TEST(Shadowsocks, CipherAndPasswordRules) {
    struct Case {
        const char* userInfo;
        const char* method;
        const char* password;
    };
    // Expected: a bare "rc4" becomes "rc4-md5", an unknown cipher becomes "none", the password
    // stops at the next colon, and percent escapes stay encoded with upper-case hex.
    for (const Case& c :
         {Case{"rc4:pw", "rc4-md5", "pw"}, Case{"aes-512-gcm:pw", "none", "pw"},
          Case{"2022-blake3-aes-128-gcm:pw", "2022-blake3-aes-128-gcm", "pw"},
          Case{"chacha20-ietf-poly1305:p:w:x", "chacha20-ietf-poly1305", "p"}, Case{"none:", "none", ""},
          Case{"aes-128-gcm:p%40ss+%3a", "aes-128-gcm", "p%40ss+%3A"}}) {
        const ParserSS r = ParserSS::parse(std::string("ss://") + c.userInfo + "@h.example.com:1");
        EXPECT_EQ(r.method, c.method) << c.userInfo;
        EXPECT_EQ(r.password, c.password) << c.userInfo;
    }
}

TEST(Shadowsocks, BrokenAtMarkerReadsLikeAt) {
    const std::string good = "ss://aes-128-gcm:pw@h.example.com:443?mode=udp";
    // "#ss#&1@" between password and host reads as a plain "@", so both links parse to equal
    // results.
    const std::string broken = "ss://aes-128-gcm:pw#ss#&1@h.example.com:443?mode=udp";
    EXPECT_EQ(ParserSS::parse(broken), ParserSS::parse(good));
}

TEST(Shadowsocks, NoQueryGivesEmptyTexts) {
    const ParserSS r = ParserSS::parse("ss://none:pw@h.example.com");
    EXPECT_EQ(r.port, 0);
    for (const std::string* text : {&r.mode, &r.mux, &r.obfs, &r.obfsHost, &r.plugin})
        EXPECT_EQ(*text, "");
}

TEST(Shadowsocks, RejectsWithParseUri) {
    // Refused: Base64 user information, no method and password, a non-numeric port, a bad percent
    // escape in the query, and an empty link.
    for (const std::string& link : {"ss://" + base64Encode("aes-256-gcm:secret") + "@h.example.com:8388",
                                    std::string("ss://h.example.com:1"), std::string("ss://a:b@h:port"),
                                    std::string("ss://a:b@h:1?mode=%zz"), std::string("")}) {
        expectParseUriError(ParserSS::parse, link);
    }
}

TEST(Shadowsocks, BadFragmentIsNotRead) {
    // A bad escape in the fragment does not fail the parse.
    EXPECT_EQ(ParserSS::parse("ss://none:pw@h.example.com:1#%FF").password, "pw");
}

TEST(ShadowsocksR, ReadsSixPieceMainPartAndParameters) {
    const std::string link = "ssr://r.example.com:443:auth_aes128_md5:aes-256-cfb:plain:" + base64Encode("pa:ss") +
                             "/?obfsparam=" + base64EncodeUnpadded("cdn.example.com") +
                             "&protoparam=" + base64Encode("32:key") + "&remarks=" + base64Encode("R");
    const ParserSSR r = ParserSSR::parse(link);
    EXPECT_EQ(r.address, "r.example.com");
    EXPECT_EQ(r.port, 443);
    EXPECT_EQ(r.proto, "auth_aes128_md5");
    EXPECT_EQ(r.method, "aes-256-cfb");
    EXPECT_EQ(r.obfs, "plain");
    EXPECT_EQ(r.password, "pa:ss");
    EXPECT_EQ(r.obfsParam, "cdn.example.com");
    EXPECT_EQ(r.protoParam, "32:key");
    EXPECT_EQ(r.stream, StreamField{});
}

TEST(ShadowsocksR, PlusAndSlashInParametersSurviveQueryDecoding) {
    // Chosen so its encoding holds both "+" and "/", as the assert checks; turning "+" into a
    // space would spoil both parameters.
    const std::string value = std::string(5, '?') + ">";
    const std::string encoded = base64Encode(value);
    ASSERT_EQ(encoded, "Pz8/Pz8+");
    const ParserSSR::Params params = ParserSSR::parseParams("obfsparam=" + encoded + "&protoparam=" + encoded);
    EXPECT_EQ(params.obfsParam, value);
    EXPECT_EQ(params.protoParam, value);
}

TEST(ShadowsocksR, SplitsAtQuestionMarkOrRemarks) {
    const std::string main = "h.example.com:1:origin:aes-128-ctr:plain:" + base64Encode("pw");
    const ParserSSR withRemarks =
        ParserSSR::parse("ssr://" + main + "remarks=" + base64Encode("R") + "&obfsparam=" + base64Encode("o"));
    EXPECT_EQ(withRemarks.obfsParam, "o");
    EXPECT_EQ(withRemarks.password, "pw");

    // Two "?" but exactly one "remarks=": the remarks split takes over, and its main part holds a "?".
    const ParserSSR twoQuestionMarks = ParserSSR::parse("ssr://host?a?remarks=x");
    // The main part "host?a?" has no colon-separated pieces, so no address is read.
    EXPECT_EQ(twoQuestionMarks.address, std::nullopt);

    // Refused: no "?" and no "remarks=", two "?" without "remarks=", two "remarks=", nothing after
    // the scheme, and no scheme separator.
    for (const std::string& link :
         {"ssr://" + main, "ssr://" + main + "?a?b", "ssr://" + main + "remarks=remarks=", std::string("ssr://"),
          std::string("ssr")}) {
        expectParseUriError(ParserSSR::parse, link);
    }
}

TEST(ShadowsocksR, FivePieceMainPartMatchesObfuscationNames) {
    struct Case {
        std::string piece;
        std::optional<std::string> obfs;
        std::optional<std::string> password;
    };
    for (const Case& c :
         {Case{"http_simple" + base64Encode("pw"), "http_simple", "pw"},
          Case{"tls1.2_ticket_auth" + base64EncodeUnpadded("secret"), "tls1.2_ticket_auth", "secret"},
          Case{"random_head", "random_head", ""}, Case{base64Encode("pw"), std::nullopt, std::nullopt}}) {
        const ParserSSR::MainPart part = ParserSSR::parseMethod("h:80:origin:none:" + c.piece);
        EXPECT_EQ(part.address, "h");
        EXPECT_EQ(part.port, 80);
        EXPECT_EQ(part.proto, "origin");
        EXPECT_EQ(part.method, "none");
        EXPECT_EQ(part.obfs, c.obfs) << c.piece;
        EXPECT_EQ(part.password, c.password) << c.piece;
    }
}

TEST(ShadowsocksR, OtherPieceCountsGiveNoneAndDefaults) {
    // Four or seven pieces leave every field of MainPart at its default.
    EXPECT_EQ(ParserSSR::parseMethod("h:1:origin:aes-128-ctr"), ParserSSR::MainPart{});
    EXPECT_EQ(ParserSSR::parseMethod("a:1:b:c:d:e:f"), ParserSSR::MainPart{});

    const ParserSSR r = ParserSSR::parse("ssr://just-a-host?obfsparam=");
    EXPECT_EQ(r.address, std::nullopt);
    EXPECT_EQ(r.port, std::nullopt);
    EXPECT_EQ(r.proto, std::nullopt);
    EXPECT_EQ(r.password, std::nullopt);
    EXPECT_EQ(r.method, "rc4-md5");
    EXPECT_EQ(r.obfs, "plain");
}

TEST(ShadowsocksR, UnlistedNamesAreReplaced) {
    struct Case {
        const char* method;
        const char* obfs;
        const char* expectedMethod;
        const char* expectedObfs;
    };
    for (const Case& c : {Case{"aes-256-gcm", "tls1.3", "rc4-md5", "plain"},
                          Case{"chacha20-ietf", "http_post", "chacha20-ietf", "http_post"},
                          Case{"none", "", "rc4-md5", "plain"}}) {
        const ParserSSR r = ParserSSR::parse(std::string("ssr://h:1:origin:") + c.method + ":" + c.obfs + ":" +
                                             base64Encode("p") + "?");
        EXPECT_EQ(r.method, c.expectedMethod) << c.method;
        EXPECT_EQ(r.obfs, c.expectedObfs) << c.obfs;
    }
}

TEST(ShadowsocksR, DecodingFailures) {
    // Non-numeric port, a character outside Base64, a one-character parameter and a bad percent
    // escape each raise FormatError here.
    EXPECT_THROW(ParserSSR::parseMethod("h:x443:origin:none:plain:cHc="), FormatError);
    EXPECT_THROW(ParserSSR::parseMethod("h:1:origin:none:plain:cHc*"), FormatError);
    EXPECT_THROW(ParserSSR::parseParams("obfsparam=a"), FormatError);
    EXPECT_THROW(ParserSSR::parseParams("protoparam=%zz"), FormatError);

    for (const char* link : {"ssr://h:x443:origin:none:plain:cHc=?", "ssr://h:1:origin:none:plain:cHc*?",
                             "ssr://h:1:origin:none:plain:cHc=?obfsparam=a", "ssr://h:1:o:none:http_simple%?"}) {
        expectParseUriError(ParserSSR::parse, link);
    }
}

} // namespace
