// The fixed parts of a document are shared between documents; a caller's change must still reach json(),
// and only the document it was made on.

#include "sing/sing_vless_outbound.h"
#include "sing/v2ray_sing_parser.h"

#include <gtest/gtest.h>

using nlohmann::ordered_json;

namespace {

// Reference text for json(): nlohmann's dump with a two-space indent, non-ASCII left as is, and
// invalid UTF-8 replaced instead of thrown.
std::string dumped(const V2raySingParser& parser) {
    return parser.config().dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

// Builds a whole document around a default VLESS outbound whose tag has been overwritten, so the
// tag's text, including null, appears in the rendered output.
V2raySingParser documentTagged(const ordered_json& tag) {
    SingVlessOutbound outbound{ParserVless{}};
    outbound.outbound()["tag"] = tag;
    return V2raySingParser::quick(outbound);
}

TEST(DocumentParts, JsonIsTheRenderedConfigForEveryTag) {
    // The tags cover a plain name, quote and backslash escapes, non-ASCII text and null.
    for (const ordered_json& tag : {ordered_json("vesk_v2ray_parser"), ordered_json("x\"y\\z"),
                                    ordered_json("سرور"), ordered_json(nullptr)}) {
        SCOPED_TRACE(tag.dump());
        const auto parser = documentTagged(tag);
        EXPECT_EQ(parser.json(), dumped(parser));
    }
}

TEST(DocumentParts, ChangesToEachPartReachJsonOfThatDocumentOnly) {
    const auto untouched = documentTagged("vesk_v2ray_parser");
    const std::string before = untouched.json();

    // A copy of untouched: the edits below must land in this copy only, not in the parts it shares
    // with untouched or with later documents.
    auto edited = untouched;
    edited.route()["final"] = "direct";
    edited.dns()["servers"][0]["detour"] = "direct";
    edited.experimental()["clash_api"]["external_controller"] = "127.0.0.1:9999";

    EXPECT_EQ(edited.json(), dumped(edited));
    EXPECT_NE(edited.json().find("\"final\": \"direct\""), std::string::npos);
    EXPECT_NE(edited.json().find("127.0.0.1:9999"), std::string::npos);
    EXPECT_EQ(untouched.json(), before) << "the copy taken before the edits must not see them";
    EXPECT_EQ(documentTagged("vesk_v2ray_parser").json(), before) << "a new document must not see them";
}

// A default-constructed parser must still render exactly what dumping its config gives.
TEST(DocumentParts, EmptyDocumentRendersItsEmptyParts) {
    const V2raySingParser empty;
    EXPECT_EQ(empty.json(), dumped(empty));
}

} // namespace
