// The document around one outbound: tags, the server's tag in route and DNS, callers' edits, rendering.

#include "errors/v2ray_parser_error.h"
#include "sing/sing_vless_outbound.h"
#include "sing/v2ray_sing_parser.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using nlohmann::ordered_json;

namespace {

// value("tag", null) gives JSON null for an outbound without a tag, so the result has one entry
// per outbound in order and the tests can compare the whole sequence at once.
std::vector<ordered_json> tagsOf(const V2raySingParser& parser) {
    std::vector<ordered_json> tags;
    for (const auto& outbound : parser.outbounds())
        tags.push_back(outbound.value("tag", ordered_json()));
    return tags;
}

// An outbound whose record leaves the tag unset gets "vesk_v2ray_parser". quick places the four
// fixed outbounds first, so the server lands at index 4 and getTagIndex counts from zero, giving 3
// for "dns-out" and nullopt for a tag no outbound has.
TEST(V2raySingParserQuick, ServerOutboundFollowsTheFixedOnesAndIsTheFinal) {
    const SingVlessOutbound outbound{ParserVless{}};
    const auto parser = V2raySingParser::quick(outbound);

    EXPECT_EQ(tagsOf(parser),
              (std::vector<ordered_json>{"direct", "bypass", "block", "dns-out", "vesk_v2ray_parser"}));
    const ordered_json config = parser.config();
    EXPECT_EQ(config["route"]["final"], "vesk_v2ray_parser");
    EXPECT_EQ(config["dns"]["servers"][0]["detour"], "vesk_v2ray_parser");
    EXPECT_EQ(parser.getTagIndex("dns-out"), 3u);
    EXPECT_EQ(parser.getTagIndex("nowhere"), std::nullopt);
}

// A tag set by the caller replaces the default in all three places: route final, the first DNS
// server's detour and the outbound itself at index 4.
TEST(V2raySingParserQuick, CallersTagRoutesTrafficAndRemoteDns) {
    SingVlessOutbound outbound{ParserVless{}};
    outbound.outbound()["tag"] = "x";
    const ordered_json config = V2raySingParser::quick(outbound).config();

    EXPECT_EQ(config["route"]["final"], "x");
    EXPECT_EQ(config["dns"]["servers"][0]["detour"], "x");
    EXPECT_EQ(config["outbounds"][4]["tag"], "x");
}

// A fresh outbound per tag, so one failed attempt cannot affect the next. ADD_FAILURE marks a call
// that did not throw, and an exception of another type escapes and fails the test.
TEST(V2raySingParserQuick, FixedTagOnTheServerOutboundIsRejected) {
    for (const char* tag : {"direct", "bypass", "block", "dns-out"}) {
        SingVlessOutbound outbound{ParserVless{}};
        outbound.outbound()["tag"] = tag;
        try {
            V2raySingParser::quick(outbound);
            ADD_FAILURE() << tag << " was accepted";
        } catch (const V2rayParserError& error) {
            EXPECT_EQ(error.type(), V2rayParserErrorType::tagIsExist) << tag;
            EXPECT_STREQ(error.what(), "V2rayParserError: outbound with entered tag is already exists.");
        }
        EXPECT_EQ(outbound.outbound()["tag"], tag) << "the caller's map is left as it was";
    }
}

// The edits go through the accessors of a copy: the test checks that the copy's text carries them,
// that the original's text is unchanged, and that a later quick() call starts from the same
// document as before.
TEST(V2raySingParserQuick, CallersEditsReachThatDocumentOnly) {
    const auto untouched = V2raySingParser::quick(SingVlessOutbound{ParserVless{}});
    const std::string before = untouched.json();

    auto edited = untouched;
    edited.route()["final"] = "direct";
    edited.dns()["servers"][0]["detour"] = "direct";
    edited.experimental()["clash_api"]["external_controller"] = "127.0.0.1:9999";

    const ordered_json written = ordered_json::parse(edited.json());
    EXPECT_EQ(written["route"]["final"], "direct");
    EXPECT_EQ(written["dns"]["servers"][0]["detour"], "direct");
    EXPECT_EQ(written["experimental"]["clash_api"]["external_controller"], "127.0.0.1:9999");
    EXPECT_EQ(untouched.json(), before) << "the copy taken before the edits must not see them";
    EXPECT_EQ(V2raySingParser::quick(SingVlessOutbound{ParserVless{}}).json(), before)
        << "the next document must not see them";
}

// Each rejected call below must leave the list as it was: a second "a" and a null tag (treated
// like the missing tag of the second outbound) give V2rayParserError, while a tag that is no
// string or an outbound that is no object give std::invalid_argument.
TEST(V2raySingParserAddOutbound, ClashLeavesTheOutboundsUnchanged) {
    V2raySingParser parser;
    parser.addOutbound({{"tag", "a"}, {"type", "direct"}});
    parser.addOutbound({{"type", "direct"}}); // no tag
    const ordered_json before = parser.outbounds();

    EXPECT_THROW(parser.addOutbound({{"tag", "a"}, {"type", "block"}}), V2rayParserError);
    EXPECT_THROW(parser.addOutbound({{"tag", nullptr}}), V2rayParserError) << "null matches a missing tag";
    EXPECT_THROW(parser.addOutbound({{"tag", 7}}), std::invalid_argument);
    EXPECT_THROW(parser.addOutbound(ordered_json::array()), std::invalid_argument);
    EXPECT_EQ(parser.outbounds(), before);

    // getTagIndex(nullopt) finds the untagged outbound at index 1, and a new "b" is appended after
    // it at index 2.
    EXPECT_EQ(parser.getTagIndex(std::nullopt), 1u);
    parser.addOutbound({{"tag", "b"}});
    EXPECT_EQ(parser.getTagIndex("b"), 2u);
}

// A default-built parser still writes all seven parts, in this fixed order, indented by two spaces
// and with no newline at the end.
TEST(V2raySingParserJson, EmptyPartsAndLayout) {
    const V2raySingParser empty;
    EXPECT_EQ(empty.json(), "{\n  \"log\": {},\n  \"dns\": {},\n  \"ntp\": {},\n  \"inbounds\": [],\n"
                            "  \"outbounds\": [],\n  \"route\": {},\n  \"experimental\": {}\n}");
}

// The 0xff byte in the address is written as U+FFFD (bytes EF BF BD) rather than making json()
// throw, and the address is what appears under "server".
TEST(V2raySingParserJson, TextThatIsNotUtf8IsReplacedInsteadOfFailing) {
    ParserVless record;
    record.address = "bad\xff.example.com";
    record.port = 443;
    record.uuid = "id";
    const std::string text = V2raySingParser::quick(SingVlessOutbound(record)).json();
    EXPECT_NE(text.find("\"server\": \"bad\xef\xbf\xbd.example.com\""), std::string::npos);
}

} // namespace
