#include "base64_encode.h"
#include "case_name.h"
#include "errors/v2ray_parser_error.h"
#include "expect_parse_uri.h"
#include "parser/parser_vmess.h"
#include "parser/parser_wireguard.h"
#include "utils/decode_errors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Every key ParserVmess reads; port is a text and aid a number, so both forms are exercised in one
// record.
json fullVmessObject() {
    return json{{"v", "2"},
                {"ps", "Tehran 1"},
                {"add", "vm.example.com"},
                {"port", "443"},
                {"id", "b831381d-6324-4d53-ad4f-8cda48b30811"},
                {"aid", 0},
                {"scy", "auto"},
                {"net", "ws"},
                {"type", "none"},
                {"host", "cdn.example.com"},
                {"path", "/ws"},
                {"tls", "tls"},
                {"sni", "sni.example.com"},
                {"alpn", "h2,http/1.1"},
                {"fp", "chrome"},
                {"nation", "IR"},
                {"serverPort", "8443"},
                {"skip-cert-verify", true},
                {"test_name", "t1"}};
}

// Runs the parser and keeps what it wrote to standard output.
struct VmessOutcome {
    // Empty when the parse threw.
    std::optional<ParserVmess> record;
    // Everything the parser printed during the call.
    std::string console;
};

// A V2rayParserError of any type other than parseURI fails the test, and other exception types
// propagate out of the helper. Capture starts before the call so output from a failing parse is
// kept.
VmessOutcome parseVmess(const std::string& link) {
    VmessOutcome outcome;
    testing::internal::CaptureStdout();
    try {
        outcome.record = ParserVmess::parse(link);
    } catch (const V2rayParserError& error) {
        EXPECT_EQ(error.type(), V2rayParserErrorType::parseURI);
    }
    outcome.console = testing::internal::GetCapturedStdout();
    return outcome;
}

TEST(Vmess, ReadsEveryField) {
    const auto outcome = parseVmess("vmess://" + base64Encode(fullVmessObject().dump()));
    ASSERT_TRUE(outcome.record.has_value());
    const ParserVmess& r = *outcome.record;
    EXPECT_EQ(r.address, "vm.example.com");
    EXPECT_EQ(r.port, 443);
    EXPECT_EQ(r.uuid, "b831381d-6324-4d53-ad4f-8cda48b30811");
    EXPECT_EQ(r.security, "auto");
    EXPECT_EQ(r.aid, 0);
    EXPECT_EQ(r.nation, "IR");
    EXPECT_EQ(r.ps, "Tehran 1");
    EXPECT_EQ(r.remark, "Tehran 1");
    EXPECT_EQ(r.serverPort, "8443");
    EXPECT_TRUE(r.skipCertVerify);
    EXPECT_EQ(r.testName, "t1");
    EXPECT_EQ(r.v, "2");
    // This shows that net, type, tls, sni and alpn map to network, tcpHeaderType, streamSecurity,
    // serverName and tlsalpn, and that ps also fills remark.
    StreamField stream;
    stream.network = "ws";
    stream.streamSecurity = "tls";
    stream.path = "/ws";
    stream.host = "cdn.example.com";
    stream.tcpHeaderType = "none";
    stream.serverName = "sni.example.com";
    stream.tlsalpn = "h2,http/1.1";
    stream.fingerprint = "chrome";
    EXPECT_EQ(r.stream, stream);
    // A successful parse prints nothing.
    EXPECT_EQ(outcome.console, "");
}

TEST(Vmess, BodyEncodingsGiveTheSameRecord) {
    // A body whose length is not a multiple of 3 so that padding really is left out.
    json object = fullVmessObject();
    object["ps"] = "x";
    const std::string body = object.dump();
    ASSERT_NE(body.size() % 3, 0u);
    // The reference record comes from the padded single encoding.
    const ParserVmess expected = ParserVmess::parse("vmess://" + base64Encode(body));

    // Unpadded base64, base64 applied twice, an unpadded outer layer over padded inner base64, and
    // the raw JSON must all give the reference record.
    for (const std::string& encoded : {base64EncodeUnpadded(body), base64Encode(base64Encode(body)),
                                       base64EncodeUnpadded(base64Encode(body)), body}) {
        const auto outcome = parseVmess("vmess://" + encoded);
        ASSERT_TRUE(outcome.record.has_value()) << encoded;
        EXPECT_EQ(*outcome.record, expected) << encoded;
    }
}

struct PortCase {
    const char* name;
    json value; // null stands for "key absent"
    // Expected value of both port and aid.
    int64_t expected;

    friend void PrintTo(const PortCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class VmessPort : public testing::TestWithParam<PortCase> {};

TEST_P(VmessPort, ReadsAnyValueThroughItsText) {
    // The same JSON value goes under port and aid, so one row checks that both follow the same
    // conversion rule.
    json object = {{"add", "a.b"}};
    if (!GetParam().value.is_null()) {
        object["port"] = GetParam().value;
        object["aid"] = GetParam().value;
    }
    const auto outcome = parseVmess("vmess://" + base64Encode(object.dump()));
    ASSERT_TRUE(outcome.record.has_value());
    EXPECT_EQ(outcome.record->port, GetParam().expected);
    EXPECT_EQ(outcome.record->aid, GetParam().expected);
}

// Only an integer or a text of digits counts. A non-numeric text, a float even when whole (443.0),
// a boolean, a leading blank and an absent key all give 0 rather than an error.
INSTANTIATE_TEST_SUITE_P(Vmess, VmessPort,
                         testing::Values(PortCase{"Number", 443, 443}, PortCase{"Text", "443", 443},
                                         PortCase{"NotANumber", "x", 0}, PortCase{"Absent", nullptr, 0},
                                         PortCase{"Fraction", 443.0, 0}, PortCase{"Flag", true, 0},
                                         PortCase{"TextWithBlank", " 443", 0}),
                         CaseName());

TEST(Vmess, SecurityFallsBackToScy) {
    struct Case {
        json extra;
        std::string expected;
    };
    // A non-empty security wins, an empty one falls back to scy, and with neither key the field is
    // empty text.
    for (const Case& c : {Case{{{"security", "aes-128-gcm"}, {"scy", "auto"}}, "aes-128-gcm"},
                          Case{{{"security", ""}, {"scy", "auto"}}, "auto"}, Case{{{"scy", "none"}}, "none"},
                          Case{json::object(), ""}}) {
        json object = c.extra;
        object["add"] = "a.b";
        // The JSON is passed raw, which the parser accepts like a base64 body.
        const auto outcome = parseVmess("vmess://" + object.dump());
        ASSERT_TRUE(outcome.record.has_value()) << object;
        EXPECT_EQ(outcome.record->security, c.expected) << object;
    }
}

TEST(Vmess, NullAndAbsentTextsAreEmpty) {
    // JSON null reads as empty text and as false for the flag. grpcServiceName is never filled and
    // stays unset.
    const auto outcome = parseVmess(R"(vmess://{"add":"a.b","id":null,"ps":null,"net":null})");
    ASSERT_TRUE(outcome.record.has_value());
    EXPECT_EQ(outcome.record->uuid, "");
    EXPECT_EQ(outcome.record->remark, "");
    EXPECT_EQ(outcome.record->stream->network, "");
    EXPECT_EQ(outcome.record->stream->grpcServiceName, std::nullopt);
    EXPECT_FALSE(outcome.record->skipCertVerify);
}

// A link that must be rejected; shared by the VMess and WireGuard suites.
struct RejectCase {
    const char* name;
    std::string link;

    friend void PrintTo(const RejectCase& testCase, std::ostream* out) { *out << testCase.name; }
};

class VmessRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(VmessRejects, WritesTheCauseOnceThenRaises) {
    const auto outcome = parseVmess(GetParam().link);
    EXPECT_FALSE(outcome.record.has_value());
    ASSERT_FALSE(outcome.console.empty());
    EXPECT_EQ(outcome.console.back(), '\n');
    // Exactly one line: its only newline is the last character.
    EXPECT_EQ(outcome.console.find('\n'), outcome.console.size() - 1) << outcome.console;
}

// Rejected are an empty body, an address such as localhost or an IPv6 literal, and an address that
// is missing or not a text. Also rejected are wrongly typed v, skip-cert-verify, id and net, a
// list body, non-JSON text and a byte invalid as UTF-8 inside the JSON.
INSTANTIATE_TEST_SUITE_P(
    Vmess, VmessRejects,
    testing::Values(RejectCase{"NothingAfterScheme", "vmess://"}, RejectCase{"ShorterThanScheme", "vmess"},
                    RejectCase{"EmptyObject", "vmess://" + base64Encode("{}")},
                    RejectCase{"BareHostName", R"(vmess://{"add":"localhost"})"},
                    RejectCase{"Ipv6Literal", R"(vmess://{"add":"2001:db8::1"})"},
                    RejectCase{"NoAddress", R"(vmess://{"id":"x"})"},
                    RejectCase{"NullAddress", R"(vmess://{"add":null})"},
                    RejectCase{"NumberAsAddress", R"(vmess://{"add":1.5})"},
                    RejectCase{"VersionAsNumber", R"(vmess://{"add":"a.b","v":2})"},
                    RejectCase{"SkipCertVerifyAsText", R"(vmess://{"add":"a.b","skip-cert-verify":"true"})"},
                    RejectCase{"ListAsId", R"(vmess://{"add":"a.b","id":["x"]})"},
                    RejectCase{"ObjectAsNet", R"(vmess://{"add":"a.b","net":{}})"},
                    RejectCase{"ListBody", R"(vmess://[{"add":"a.b"}])"},
                    RejectCase{"NotJson", "vmess://not json at all"},
                    RejectCase{"InvalidUtf8InJson", "vmess://{\"add\":\"a.b\",\"ps\":\"\xff\"}"}),
    CaseName());

TEST(Vmess, OwnRejectionsWriteTheErrorText) {
    // When the content is refused rather than unreadable, as with an empty object or the address
    // "host", the printed line is the error's own message.
    for (const std::string& link : {"vmess://" + base64Encode("{}"), std::string(R"(vmess://{"add":"host"})")})
        EXPECT_EQ(parseVmess(link).console, "V2rayParserError: Error parsing the uri.\n") << link;
}

TEST(Vmess, CauseDoesNotEchoTheCredential) {
    const std::string secret = "b831381d-6324-4d53-ad4f-8cda48b30811";
    // The JSON breaks right after the id, and the printed cause must not contain any part of the
    // id's value.
    const auto outcome = parseVmess(R"(vmess://{"add":"a.b","id":")" + secret + R"(" oops})");
    EXPECT_FALSE(outcome.record.has_value());
    EXPECT_EQ(outcome.console.find("b831381d"), std::string::npos) << outcome.console;
}

// Every key ParserWireguard reads, plus one unknown key that must be ignored.
json fullWireguardObject() {
    return json{{"PrivateKey", "cHJpdmF0ZQ=="},
                {"AddrV4", "172.16.0.2"},
                {"AddrV6", "2606:4700::1"},
                {"DNS", "1.1.1.1"},
                {"MTU", 1280},
                {"PublicKey", "cHVibGlj"},
                {"AllowedIPs", {"0.0.0.0/0", "::/0"}},
                {"Endpoint", "engage.example.com:2408"},
                {"ClientID", "abc"},
                {"DeviceName", "desk"},
                {"Reserved", {0, 0, 0}},
                {"Address", "162.159.192.1"},
                {"Port", 2408},
                {"Unknown", {{"ignored", true}}}};
}

TEST(Wireguard, ReadsEveryFieldWithOrWithoutScheme) {
    const std::string body = fullWireguardObject().dump();
    // The body with and without the scheme prefix must give the same fields, and a WireGuard
    // record carries no stream.
    for (const std::string& link : {"wireguard://" + body, body}) {
        const ParserWireguard r = ParserWireguard::parse(link);
        EXPECT_EQ(r.privateKey, "cHJpdmF0ZQ==");
        EXPECT_EQ(r.addrV4, "172.16.0.2");
        EXPECT_EQ(r.addrV6, "2606:4700::1");
        EXPECT_EQ(r.dns, "1.1.1.1");
        EXPECT_EQ(r.mtu, 1280);
        EXPECT_EQ(r.publicKey, "cHVibGlj");
        EXPECT_EQ(r.allowedIPs, (std::vector<std::string>{"0.0.0.0/0", "::/0"}));
        EXPECT_EQ(r.endpoint, "engage.example.com:2408");
        EXPECT_EQ(r.clientID, "abc");
        EXPECT_EQ(r.deviceName, "desk");
        EXPECT_EQ(r.reserved, (std::vector<int64_t>{0, 0, 0}));
        EXPECT_EQ(r.address, "162.159.192.1");
        EXPECT_EQ(r.port, 2408);
        EXPECT_FALSE(r.stream.has_value());
    }
}

TEST(Wireguard, EmptyObjectAndNullsGiveNone) {
    // A missing key and an explicit null both leave the field at its default, so the record equals
    // a default ParserWireguard.
    for (const char* link : {"wireguard://{}", R"({"PrivateKey":null,"MTU":null,"AllowedIPs":null})"}) {
        const ParserWireguard r = ParserWireguard::parse(link);
        EXPECT_EQ(r, ParserWireguard{}) << link;
        EXPECT_TRUE(r.allowedIPs.empty());
    }
}

class WireguardRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(WireguardRejects, WithParseUriError) {
    // Unlike VMess, a WireGuard rejection prints nothing.
    testing::internal::CaptureStdout();
    expectParseUriError(ParserWireguard::parse, GetParam().link);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Rejected are a fractional or text MTU, a non-text key and wrongly typed list elements. Also
// rejected are a Reserved that is no list, a port too large for a signed 64-bit integer, a list
// body, non-JSON text and an empty body.
INSTANTIATE_TEST_SUITE_P(
    Wireguard, WireguardRejects,
    testing::Values(RejectCase{"FractionalMtu", R"(wireguard://{"MTU":1280.5})"},
                    RejectCase{"MtuAsText", R"(wireguard://{"MTU":"1280"})"},
                    RejectCase{"NumberAsKey", R"(wireguard://{"PrivateKey":5})"},
                    RejectCase{"NumberInAllowedIPs", R"(wireguard://{"AllowedIPs":["::/0",1]})"},
                    RejectCase{"TextInReserved", R"(wireguard://{"Reserved":[0,"1",0]})"},
                    RejectCase{"FractionInReserved", R"(wireguard://{"Reserved":[0.5]})"},
                    RejectCase{"ReservedNotAList", R"(wireguard://{"Reserved":0})"},
                    RejectCase{"PortTooLarge", R"(wireguard://{"Port":18446744073709551615})"},
                    RejectCase{"ListBody", "wireguard://[]"}, RejectCase{"NotJson", "wireguard://x"},
                    RejectCase{"EmptyBody", "wireguard://"}),
    CaseName());

TEST(Wireguard, TooShortToCutRaisesRangeError) {
    for (const char* link : {"wireguard", "wireguard:/", "wireguardX"})
        EXPECT_THROW(ParserWireguard::parse(link), RangeError) << link;
}

} // namespace
