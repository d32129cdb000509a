/*
 * Tests ParserVless and ParserTrojan, which read a URI share link and map its query keys onto a
 * StreamField. VLESS copies every stream key it knows and applies defaults to flow and encryption.
 * Trojan reads a narrower key set and fills tcp, tls and host defaults only when both sni and
 * allowInsecure are present. Text that is no URI raises the parseURI error, while bad escapes
 * surface as FormatError from decoding.
 */
#include "case_name.h"
#include "expect_parse_uri.h"
#include "parser/parser_trojan.h"
#include "parser/parser_vless.h"
#include "utils/decode_errors.h"

#include <gtest/gtest.h>

namespace {

TEST(Vless, ReadsARealityLink) {
    // The host is lower-cased, the percent-escaped spx and path are decoded, and the UTF-8 escaped
    // fragment becomes the non-ASCII remark.
    const ParserVless r = ParserVless::parse(
        "vless://"
        "b831381d-6324-4d53-ad4f-8cda48b30811@Reality.Example.com:443?encryption=none&flow=xtls-rprx-vision"
        "&security=reality&sni=www.example.com&fp=chrome&pbk=PUBKEY&sid=6ba85179e30d4fc2&spx=%2F&type=grpc"
        "&serviceName=svc&mode=multi&alpn=h2&packetEncoding=xudp&headerType=none&path=%2Fp&host=h.example.com"
        "&allowInsecure=1#%D8%B3%D8%B1%D9%88%D8%B1%201");
    EXPECT_EQ(r.address, "reality.example.com");
    EXPECT_EQ(r.port, 443);
    EXPECT_EQ(r.uuid, "b831381d-6324-4d53-ad4f-8cda48b30811");
    EXPECT_EQ(r.encryption, "none");
    EXPECT_EQ(r.flow, "xtls-rprx-vision");
    EXPECT_EQ(r.remark, "سرور 1");
    // Every query key except allowInsecure lands in a field. This shows that sni, fp, pbk, sid,
    // spx, serviceName and mode map to serverName, fingerprint, realityPublicKey, realityShortId,
    // realitySpiderX, grpcServiceName and grpcMultiMode.
    StreamField stream;
    stream.network = "grpc";
    stream.streamSecurity = "reality";
    stream.path = "/p";
    stream.host = "h.example.com";
    stream.tcpHeaderType = "none";
    stream.grpcServiceName = "svc";
    stream.grpcMultiMode = "multi";
    stream.serverName = "www.example.com";
    stream.tlsalpn = "h2";
    stream.fingerprint = "chrome";
    stream.realityShortId = "6ba85179e30d4fc2";
    stream.realitySpiderX = "/";
    stream.realityPublicKey = "PUBKEY";
    stream.packetEncoding = "xudp";
    EXPECT_EQ(r.stream, stream); // allowInsecure stays out of a vless stream
}

TEST(Vless, FlowAndEncryptionDefaults) {
    struct Case {
        const char* query;
        const char* flow;
        const char* encryption;
    };
    // Flow xtls-rprx-direct-udp443 is rewritten to xtls-rprx-vision-udp443 while plain
    // xtls-rprx-direct is kept. Encryption becomes none only when the key is missing; an empty or
    // valueless key gives empty text, and a repeated key takes its last value.
    for (const Case& c : {Case{"flow=xtls-rprx-direct-udp443", "xtls-rprx-vision-udp443", "none"},
                          Case{"flow=xtls-rprx-vision", "xtls-rprx-vision", "none"},
                          Case{"flow=xtls-rprx-direct", "xtls-rprx-direct", "none"}, Case{"", "", "none"},
                          Case{"encryption=", "", ""}, Case{"encryption", "", ""},
                          Case{"encryption=none&encryption=aes", "", "aes"}}) {
        const ParserVless r = ParserVless::parse(std::string("vless://id@h.example.com:1?") + c.query);
        EXPECT_EQ(r.flow, c.flow) << c.query;
        EXPECT_EQ(r.encryption, c.encryption) << c.query;
    }
}

TEST(Vless, MinimalLinkGivesEmptyTextsAndPortZero) {
    // With neither user info nor port, the uuid is empty, the port is 0 and the stream equals a
    // default StreamField.
    const ParserVless r = ParserVless::parse("vless://h.example.com");
    EXPECT_EQ(r.address, "h.example.com");
    EXPECT_EQ(r.port, 0);
    EXPECT_EQ(r.uuid, "");
    EXPECT_EQ(r.remark, "");
    EXPECT_EQ(r.stream, StreamField{});
}

TEST(Vless, PlusInQueryIsABlankAndFragmentEscapesDecode) {
    // A '+' in a query value becomes a blank while '%2B' gives a literal plus; '%20' in the
    // fragment decodes to a blank.
    const ParserVless r = ParserVless::parse("vless://id@h:1?path=%2Fa+b&host=x%2By#My%20Server");
    EXPECT_EQ(r.stream->path, "/a b");
    EXPECT_EQ(r.stream->host, "x+y");
    EXPECT_EQ(r.remark, "My Server");
}

TEST(Trojan, KeepsEscapesInThePassword) {
    // The password is kept as user info: unreserved escapes are decoded ('%6F' to 'o') and others
    // stay escaped with upper-case hex ('%2f' to '%2F'). The IPv6 host loses its brackets.
    const ParserTrojan r = ParserTrojan::parse("trojan://p%40ss%2fw%6Frd@[2001:db8::1]:8443#Node");
    EXPECT_EQ(r.password, "p%40ss%2Fword");
    EXPECT_EQ(r.address, "2001:db8::1");
    EXPECT_EQ(r.port, 8443);
    EXPECT_EQ(r.remark, "Node");
}

// Expected stream fields for a Trojan link with the given query; nullopt means the field stayed
// unset.
struct TrojanStreamCase {
    const char* name;
    const char* query;
    std::optional<std::string> network;
    std::optional<std::string> security;
    std::optional<std::string> host;

    friend void PrintTo(const TrojanStreamCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class TrojanDefaults : public testing::TestWithParam<TrojanStreamCase> {};

TEST_P(TrojanDefaults, ApplyOnlyWithSniAndAllowInsecure) {
    const TrojanStreamCase& c = GetParam();
    const ParserTrojan r = ParserTrojan::parse(std::string("trojan://pw@t.example.com:443?") + c.query);
    ASSERT_TRUE(r.stream.has_value());
    EXPECT_EQ(r.stream->network, c.network);
    EXPECT_EQ(r.stream->streamSecurity, c.security);
    EXPECT_EQ(r.stream->host, c.host);
}

// The defaults need sni and allowInsecure both present, even with empty values. peer overrides sni
// as the host, and given type and security values are kept over the defaults. A host parameter
// alone sets nothing.
INSTANTIATE_TEST_SUITE_P(
    Trojan, TrojanDefaults,
    testing::Values(
        TrojanStreamCase{"BothTriggers", "sni=s.example.com&allowInsecure=0", "tcp", "tls", "s.example.com"},
        TrojanStreamCase{"EmptyTriggers", "sni=&allowInsecure=", "tcp", "tls", ""},
        TrojanStreamCase{"SniOnly", "sni=s.example.com", std::nullopt, std::nullopt, std::nullopt},
        TrojanStreamCase{"AllowInsecureOnly", "allowInsecure=1", std::nullopt, std::nullopt, std::nullopt},
        TrojanStreamCase{"PeerWins", "sni=s&allowInsecure=1&peer=p.example.com", "tcp", "tls", "p.example.com"},
        TrojanStreamCase{"GivenValuesKept", "sni=s&allowInsecure=1&type=ws&security=none", "ws", "none", "s"},
        TrojanStreamCase{"HostParameterIgnored", "host=h.example.com", std::nullopt, std::nullopt, std::nullopt}),
    CaseName());

TEST(Trojan, ReadsOnlyItsOwnStreamKeys) {
    // Trojan leaves the reality, fingerprint, alpn, grpc and packetEncoding keys unread. With sni
    // and allowInsecure both given, security defaults to tls while type=ws is kept, and sni fills
    // both host and serverName.
    const ParserTrojan r = ParserTrojan::parse(
        "trojan://pw@h:1?type=ws&path=%2Fws&headerType=http&sni=s&allowInsecure=1&pbk=K&sid=1&spx=x&fp=chrome"
        "&alpn=h2&serviceName=g&mode=multi&packetEncoding=xudp");
    StreamField stream;
    stream.network = "ws";
    stream.streamSecurity = "tls";
    stream.path = "/ws";
    stream.host = "s";
    stream.tcpHeaderType = "http";
    stream.serverName = "s";
    stream.tlsAllowInsecure = "1";
    EXPECT_EQ(r.stream, stream);
}

TEST(VlessAndTrojan, TextThatIsNoUriRaisesParseUri) {
    // The port is not numeric, the bracket is unclosed, or the host has a blank; both parsers must
    // report the parseURI error.
    for (const char* link : {"vless://id@host:port", "vless://id@[::1", "vless://id@ho st:1"}) {
        expectParseUriError(ParserVless::parse, link);
        expectParseUriError(ParserTrojan::parse, link);
    }
}

TEST(VlessAndTrojan, BadEscapesInQueryOrFragmentRaiseFormatError) {
    // These are valid URIs, so the failure comes from decoding: bad hex, an invalid UTF-8 byte, a
    // truncated multi-byte sequence, or a lone '%' at the end.
    for (const char* link : {"x://id@h:1?sni=%zz", "x://id@h:1?sni=%FF", "x://id@h:1#%E2%82", "x://id@h:1#100%"}) {
        EXPECT_THROW(ParserVless::parse(link), FormatError) << link;
        EXPECT_THROW(ParserTrojan::parse(link), FormatError) << link;
    }
}

} // namespace
