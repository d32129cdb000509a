// The stand-in core's reading of the client's document into a v2ray configuration.
#include "core_config.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using nlohmann::json;
using namespace xray_stand_in;

namespace {

// Reads the sample again on every call so each case can spoil its own copy.
json sampleDocument() {
    std::ifstream file(STAND_IN_DOCUMENTS "/vless_document.json");
    return parseDocument(std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

// Returns the first inbound with that port, or null; a missing "inbounds" or port throws from at()
// and fails the test.
const json* inboundOnPort(const json& v2ray, int port) {
    for (const auto& inbound : v2ray.at("inbounds")) {
        if (inbound.at("port") == port) {
            return &inbound;
        }
    }
    return nullptr;
}

} // namespace

// With no port moves, every fixed port in the document stays as written.
TEST(CoreConfig, ServesTheDocumentsInboundsAndStatisticsLocally) {
    const auto config = translateDocument(sampleDocument(), {});
    const auto& v2ray = config.v2ray;

    const auto* mixed = inboundOnPort(v2ray, 10315);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->at("listen"), "127.0.0.1");
    EXPECT_EQ(mixed->at("protocol"), "socks");
    EXPECT_EQ(mixed->at("tag"), "mixed-in");

    const auto* dns = inboundOnPort(v2ray, 6460);
    ASSERT_NE(dns, nullptr);
    EXPECT_EQ(dns->at("protocol"), "dokodemo-door");
    EXPECT_EQ(dns->at("settings").at("address"), "8.8.8.8");
    EXPECT_EQ(dns->at("settings").at("port"), 53);
    EXPECT_EQ(dns->at("tag"), "dns-in");

    // The statistics service's own inbound must not carry a tag, or the reader's calls would count as traffic.
    const auto* api = inboundOnPort(v2ray, 8194);
    ASSERT_NE(api, nullptr);
    EXPECT_FALSE(api->contains("tag"));
    EXPECT_EQ(v2ray.at("api").at("services"), json::array({"StatsService"}));
    const auto& rule = v2ray.at("routing").at("rules").at(0);
    EXPECT_EQ(rule.at("outboundTag"), "api");
    EXPECT_EQ(rule.at("ip"), json::array({"127.0.0.1"}));
    EXPECT_EQ(rule.at("port"), "8194");
    EXPECT_EQ(v2ray.at("policy").at("system").at("statsInboundDownlink"), true);

    // Only a freedom outbound exists, so traffic goes out directly while the document's server is
    // only named in remoteServer and in the notice.
    ASSERT_EQ(v2ray.at("outbounds").size(), 1u);
    EXPECT_EQ(v2ray.at("outbounds").at(0).at("protocol"), "freedom");
    EXPECT_EQ(config.remoteServer, "vpn.example.net:443");
    EXPECT_NE(directNotice(config).find("directly"), std::string::npos);
    EXPECT_NE(directNotice(config).find("vpn.example.net:443"), std::string::npos);
}

TEST(CoreConfig, MovesOnlyTheListeningPortsThatAreNamed) {
    // 9999 names no listening port, so that move changes nothing, and the unnamed DNS port 6460
    // stays.
    const auto config = translateDocument(sampleDocument(), PortMoves::parse("10315:41001,8194:41003,9999:1"));
    EXPECT_NE(inboundOnPort(config.v2ray, 41001), nullptr);
    EXPECT_NE(inboundOnPort(config.v2ray, 6460), nullptr);
    const auto* api = inboundOnPort(config.v2ray, 41003);
    ASSERT_NE(api, nullptr);
    // The statistics inbound's forwarding port and the routing rule's text port both follow the
    // move with its listening port.
    EXPECT_EQ(api->at("settings").at("port"), 41003);
    EXPECT_EQ(config.v2ray.at("routing").at("rules").at(0).at("port"), "41003");
    // The forwarding target is a remote address, not one of ours.
    EXPECT_EQ(inboundOnPort(config.v2ray, 6460)->at("settings").at("port"), 53);
}

// An inbound gets a tag, and so is counted, only when stats is enabled and lists its tag; the api
// section stays in every case.
TEST(CoreConfig, CountsOnlyTheListedInbounds) {
    struct Case {
        const char* name;
        json stats;
        bool mixedCounted;
        bool dnsCounted;
    };
    const Case cases[] = {
        {"both listed", {{"enabled", true}, {"inbounds", {"mixed-in", "dns-in"}}}, true, true},
        {"one listed", {{"enabled", true}, {"inbounds", {"mixed-in"}}}, true, false},
        {"disabled", {{"enabled", false}, {"inbounds", {"mixed-in", "dns-in"}}}, false, false},
        {"absent", nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = sampleDocument();
        // In the sample, inbound tags are mixed-in and dns-in, and the null case removes "stats"
        // altogether.
        auto& api = document["experimental"]["v2ray_api"];
        if (c.stats.is_null()) {
            api.erase("stats");
        } else {
            api["stats"] = c.stats;
        }
        const auto v2ray = translateDocument(document, {}).v2ray;
        EXPECT_EQ(inboundOnPort(v2ray, 10315)->contains("tag"), c.mixedCounted);
        EXPECT_EQ(inboundOnPort(v2ray, 6460)->contains("tag"), c.dnsCounted);
        EXPECT_TRUE(v2ray.contains("api"));
    }
}

// Dropping v2ray_api removes the api, the routing and the statistics inbound, leaving the
// document's two inbounds.
TEST(CoreConfig, WithoutStatisticsServiceRunsNoApi) {
    auto document = sampleDocument();
    document["experimental"].erase("v2ray_api");
    const auto v2ray = translateDocument(document, {}).v2ray;
    EXPECT_FALSE(v2ray.contains("api"));
    EXPECT_FALSE(v2ray.contains("routing"));
    EXPECT_EQ(v2ray.at("inbounds").size(), 2u);
}

// Each case spoils one part of a fresh sample, with inbound 0 being dns-in and inbound 1 mixed-in,
// and expects a DocumentError whose message holds the given reason.
TEST(CoreConfig, RefusesDocumentsItCannotServeWithTheReason) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"no inbounds", [](json& d) { d.erase("inbounds"); }, "lacks \"inbounds\""},
        {"inbounds not a list", [](json& d) { d["inbounds"] = json::object(); }, "wrong type"},
        {"inbound not an object", [](json& d) { d["inbounds"][0] = 5; }, "inbound 0 is not an object"},
        {"no listen port", [](json& d) { d["inbounds"][1].erase("listen_port"); },
         "inbound \"mixed-in\" lacks \"listen_port\""},
        {"port as text", [](json& d) { d["inbounds"][1]["listen_port"] = "10315"; }, "wrong type"},
        {"port out of range", [](json& d) { d["inbounds"][1]["listen_port"] = 70000; }, "not a port"},
        {"port zero", [](json& d) { d["inbounds"][1]["listen_port"] = 0; }, "not a port"},
        {"forward without target", [](json& d) { d["inbounds"][0].erase("override_address"); },
         "inbound \"dns-in\" lacks \"override_address\""},
        {"unknown inbound type", [](json& d) { d["inbounds"][1]["type"] = "tun"; }, "cannot serve"},
        {"api listen without port", [](json& d) { d["experimental"]["v2ray_api"]["listen"] = "127.0.0.1"; },
         "is not HOST:PORT"},
        {"api listen port zero", [](json& d) { d["experimental"]["v2ray_api"]["listen"] = "127.0.0.1:0"; },
         "is not HOST:PORT"},
        {"stats list with a number", [](json& d) { d["experimental"]["v2ray_api"]["stats"]["inbounds"] = {1}; },
         "non-text entry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = sampleDocument();
        c.spoil(document);
        // Acceptance fails the case, and any exception other than DocumentError escapes the loop
        // and fails the test.
        try {
            translateDocument(document, {});
            ADD_FAILURE() << "accepted";
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(CoreConfig, RefusesTextThatIsNoDocument) {
    // Empty text, a cut-off object, an array, a string and null are all refused, so parseDocument
    // accepts only a JSON object.
    for (const char* text : {"", "{", "[1, 2]", "\"text\"", "null"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(parseDocument(text), DocumentError);
    }
}

// A route whose final outbound does not exist leaves remoteServer empty, yet the notice still
// reports direct traffic.
TEST(CoreConfig, NamesNoServerWhenTheRouteEndsNowhere) {
    auto document = sampleDocument();
    document["route"]["final"] = "missing";
    const auto config = translateDocument(document, {});
    EXPECT_TRUE(config.remoteServer.empty());
    EXPECT_NE(directNotice(config).find("directly"), std::string::npos);
}

// Ports that no pair names pass through unchanged, and an empty string means no moves.
TEST(PortMoves, ReadsPairsAndRefusesAnythingElse) {
    const auto moves = PortMoves::parse("10315:41001,8194:41003");
    EXPECT_EQ(moves.apply(10315), 41001);
    EXPECT_EQ(moves.apply(8194), 41003);
    EXPECT_EQ(moves.apply(6460), 6460);
    EXPECT_EQ(PortMoves::parse("").apply(10315), 10315);
    // Refused forms: a missing half, letters, a port above 65535, port zero, three parts and a
    // blank inside a pair.
    for (const char* bad : {"10315", "10315:", ":1", "a:b", "1:70000", "0:5", "1:2:3", "1: 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(PortMoves::parse(bad), std::invalid_argument);
    }
}
