/*
 * Tests connectionDocument on two paths. A vless link produces a JSON document whose server
 * outbound, matched by host, carries a fragment object with fixed values in a fixed key order. A
 * link it cannot read throws V2rayParserError.
 */
#include "errors/v2ray_parser_error.h"
#include "helpers/connection_document.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(ConnectionDocument, TheServerOutboundCarriesTheFragmentObjectInItsOrder) {
    // ordered_json keeps the keys in document order, so the dump comparison below also checks the
    // order of enabled, size and sleep.
    const auto document = nlohmann::ordered_json::parse(
        zelvan::connectionDocument(QStringLiteral("vless://id@h.example:443?type=ws&security=tls#x")).toStdString());
    const auto& outbounds = document["outbounds"];
    // The server outbound is found as the first outbound that has a tls_fragment key, and its
    // server field must be the link's host.
    const auto server = std::find_if(outbounds.begin(), outbounds.end(),
                                     [](const auto& outbound) { return outbound.contains("tls_fragment"); });
    ASSERT_NE(server, outbounds.end());
    EXPECT_EQ((*server)["tls_fragment"].dump(), R"({"enabled":true,"size":"10-100","sleep":"50-200"})");
    EXPECT_EQ((*server)["server"], "h.example");
}

TEST(ConnectionDocument, AnUnreadableLinkRaisesTheParserError) {
    EXPECT_THROW(zelvan::connectionDocument(QStringLiteral("nope://x")), V2rayParserError);
}

} // namespace
