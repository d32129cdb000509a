// The server list's pure rules: which answer items are shown, the delay colours and order, the
// explanatory rows of a blocked account, and row identity across measurements and reloads.
#include "models/server_delay.h"
#include "models/server_items.h"
#include "models/server_list_model.h"
#include "repositories/backend_answer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using zelvan::DelayClass;
using zelvan::VPNClass;

// Every text field is present, while status and permium stay raw JSON so cases can pass non-text
// values.
json item(json status, json permium, std::string id = "1") {
    return {{"id", id},         {"name", "n" + id}, {"src", "s"},
            {"locations", "l"}, {"title", "t"},     {"link", "vless://x"},
            {"oprator", "mci"}, {"status", status}, {"permium", permium}};
}

TEST(ServerItems, OnlyTextTrueStatusAndTheAccountsPlanOrFullAreShown) {
    struct Case {
        const char* what;
        json status;
        json permium;
        const char* plan;
        bool shown;
    };
    // An item is shown only when its status is the text "true" and its permium equals the plan as
    // text, or the plan is Full. JSON true, or the number 3 against plan "3", does not match.
    const Case cases[] = {
        {"text true, same plan", "true", "Pro", "Pro", true},
        {"text true, other plan", "true", "Free", "Pro", false},
        {"Full sees every plan", "true", "Free", "Full", true},
        {"Full still needs the status", "false", "Pro", "Full", false},
        {"JSON true is not the text", true, "Pro", "Pro", false},
        {"a number is not its digits", "true", 3, "3", false},
    };
    for (const Case& c : cases) {
        const json answer = {{"result", "success"}, {"confs", json::array({item(c.status, c.permium)})}};
        EXPECT_EQ(zelvan::visibleServers(answer, QString::fromLatin1(c.plan)).size(), c.shown ? 1u : 0u) << c.what;
    }
}

// Fields are read only for items that pass the filter. A shown item missing title throws, a hidden
// one is skipped, and an answer without confs throws.
TEST(ServerItems, AShownItemMustHoldEveryTextButAHiddenOneIsNotRead) {
    json broken = item("true", "Pro");
    broken.erase("title");
    json hidden = broken;
    hidden["status"] = "false";
    EXPECT_TRUE(zelvan::visibleServers({{"confs", json::array({hidden})}}, "Pro").empty());
    EXPECT_THROW(zelvan::visibleServers({{"confs", json::array({broken})}}, "Pro"), zelvan::BackendAnswerError);
    EXPECT_THROW(zelvan::visibleServers({{"result", "success"}}, "Pro"), zelvan::BackendAnswerError);
}

TEST(ServerItems, BlockedAnswersGiveTheirTwoRows) {
    struct Case {
        const char* word;
        const char* first;
        const char* second;
        const char* linkEnd;
    };
    const Case cases[] = {
        {"EndDay", "زمان اشتراک شما به پایان رسیده است", "End Day", "#End volume"},
        {"EndGB", "حجم شما به پایان رسیده است", "End volume", "#End volume"},
        {"suspended", "اکانت شما مسدود میباشد", "Your account is blocked", "#Banned"},
    };
    for (const Case& c : cases) {
        // Each blocked word gives two rows, with different first and second texts. They share id
        // 0, a picture under the given base URL, empty title and oprator, and no ping.
        const auto blocked = zelvan::blockedAnswerOf(c.word);
        ASSERT_TRUE(blocked) << c.word;
        const std::vector<VPNClass> rows = zelvan::blockedRows(*blocked, QStringLiteral("http://b.test"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].name, c.first);
        EXPECT_EQ(rows[1].name, c.second);
        EXPECT_EQ(rows[0].locations, "جهت بررسی با پشتیبانی در تماس باشید");
        EXPECT_EQ(rows[1].locations, "Contact support to check");
        for (const VPNClass& row : rows) {
            EXPECT_EQ(row.id, "0");
            EXPECT_EQ(row.src, "http://b.test/user_ban.png");
            EXPECT_TRUE(row.title.empty() && row.oprator.empty() && !row.ping);
            EXPECT_TRUE(row.link.starts_with("vless://7e2b9f60-a7d1-4c3e-8b5f-e29a07c6d31f@8.8.8.8.8:81?"));
            EXPECT_TRUE(row.link.ends_with(c.linkEnd));
        }
    }
    // logout is not a blocked answer, so blockedAnswerOf gives nothing for it.
    EXPECT_FALSE(zelvan::blockedAnswerOf("logout"));
}

TEST(ServerDelay, ColoursBadgesAndHalving) {
    struct Case {
        std::optional<std::int64_t> ping;
        DelayClass expected;
        const char* badge;
    };
    // No ping is unknown and any negative is unreachable. Values from 0 to 1000 inclusive are
    // fast, and anything above 1000 is slow.
    const Case cases[] = {
        {std::nullopt, DelayClass::unknown, ""}, {-1, DelayClass::unreachable, "آفلاین"},
        {-7, DelayClass::unreachable, "آفلاین"}, {0, DelayClass::fast, "0 ms"},
        {1000, DelayClass::fast, "1000 ms"},     {1001, DelayClass::slow, "1001 ms"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zelvan::classifyDelay(c.ping), c.expected) << c.ping.value_or(-99);
        EXPECT_EQ(zelvan::delayBadgeText(c.ping).toStdString(), c.badge);
    }
    // keptDelay halves and rounds down, so 301 gives 150 and 1 gives 0, while -1 stays -1.
    EXPECT_EQ(zelvan::keptDelay(301), 150);
    EXPECT_EQ(zelvan::keptDelay(1), 0);
    EXPECT_EQ(zelvan::keptDelay(-1), -1);
}

// The id is reused as the name and inside the link, so rows can be told apart by name.
VPNClass server(std::string id, std::optional<std::int64_t> ping) {
    VPNClass record{.id = id, .name = id, .link = "vless://" + id};
    record.ping = ping;
    return record;
}

std::vector<std::string> names(const zelvan::ServerListModel& model) {
    std::vector<std::string> out;
    for (int i = 0; i < model.count(); ++i)
        out.push_back(model.rowAt(i).record.name);
    return out;
}

TEST(ServerListModel, DelayOrderPutsUnreachableThenUnmeasuredLastAndKeepsTies) {
    zelvan::ServerListModel model;
    // Measured rows come first, sorted by ascending delay with ties in input order (b40 before
    // a40). Negatives follow in input order (neg before neg5), and unmeasured rows come last, also
    // in input order.
    model.replaceAll({server("none1", std::nullopt), server("neg", -1), server("b40", 40), server("slow", 1500),
                      server("a40", 40), server("zero", 0), server("none2", std::nullopt), server("neg5", -5)});
    model.sortByDelay();
    EXPECT_EQ(names(model),
              (std::vector<std::string>{"zero", "b40", "a40", "slow", "neg", "neg5", "none1", "none2"}));
}

TEST(ServerListModel, AMeasurementFindsItsRowAfterASortAndAReload) {
    zelvan::ServerListModel model;
    model.replaceAll({server("a", std::nullopt), server("b", 10)});
    // A row keeps its serial across a sort and a reload, so a measurement can find its row by
    // serial instead of by position.
    const std::uint64_t serialOfA = model.rowAt(0).serial;
    model.sortByDelay();
    ASSERT_EQ(model.positionOf(serialOfA), 1);
    // The reload offers "a" again (same id and link) at another place: still the same row, not measured.
    model.replaceAll({server("c", std::nullopt), server("a", std::nullopt)});
    EXPECT_EQ(model.positionOf(serialOfA), 1);
    // A server the reload no longer offers is no row any more.
    const std::uint64_t serialOfC = model.rowAt(0).serial;
    // Once c is no longer offered, positionOf gives nothing for its serial. Meanwhile a moves to
    // position 0 with the same serial.
    model.replaceAll({server("a", std::nullopt)});
    EXPECT_FALSE(model.positionOf(serialOfC));
    EXPECT_EQ(model.positionOf(serialOfA), 0);
}

} // namespace
