/*
 * Runs the splash screen's state against a scripted backend and checks what it records, in order,
 * into `events`: stored keys ("set …"), flags ("flag …"), toasts and the final "replace" move.
 * Each test queues one answer for the details request and builds a state through makeState, which
 * shortens the request limit and hooks the recorder. runCourse then drives init() until a
 * "replace" event appears. The tests compare the outcome, the waiting flag, the exact event
 * sequence and whether the stored fisrtTime flag was cleared.
 */
#include "run_task.h"
#include "screen_fixture.h"
#include "screens/splash_state.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
using screentest::concat;
using screentest::recordRequests;
using testsupport::runTask;
using testsupport::spinUntil;
using zelvan::ResultStatus;
using Events = std::vector<std::string>;
using namespace std::chrono_literals;

// A full details answer, varied only by its result word. The keys "permium" and "oprator" are
// spelled as the backend sends them.
ordered_json detailsAnswer(const char* result) {
    return ordered_json{
        {"result", result},
        {"users",
         {{"username", "ali"},
          {"password", "pw"},
          {"subscription", "sub"},
          {"permium", "Pro"},
          {"full", "48"},
          {"active", "active"},
          {"date", "2027-03-09"},
          {"oprator", "all"}}},
        {"application",
         {{"version", "4.1"}, {"versionWin", "4.1"}, {"link", "l"}, {"linkWin", "lw"}, {"appstatus", "active"}}},
        {"support", {{"title_buy", "tb"}, {"name_buy", "nb"}, {"title_channel", "tc"}, {"name_channel", "nc"}}},
        {"agents", {{"link", "buy-link"}, {"link2", "support-link"}, {"app", "Zelvan"}, {"logo", "logo.png"}}},
        {"notification", {{"title", "t"}, {"text", "x"}, {"link", "#"}, {"status", "active"}, {"users", "|a|"}}},
        {"settings", {{"app_text", "at"}}},
        {"credit", 30}};
}

// The expected stored keys, in write order. Several answer fields are stored under other names:
// "permium" as pro, "active" as status, "appstatus" as sure, "link2" as support, and "credit" as
// days. The subscription key is expected only when withSubscription is true, which only the
// suspended row uses.
Events detailKeys(bool withSubscription) {
    Events keys = {"set username=ali", "set password=pw"};
    if (withSubscription)
        keys.push_back("set subscription=sub");
    for (const char* key :
         {"set pro=Pro",       "set full=48",          "set status=active",   "set date=2027-03-09",
          "set oprator=all",   "set version=4.1",      "set versionWin=4.1",  "set link=l",
          "set linkWin=lw",    "set sure=active",      "set title_buy=tb",    "set name_buy=nb",
          "set buy=buy-link",  "set title_support=tc", "set name_support=nc", "set support=support-link",
          "set not_name=t",    "set not_text=x",       "set not_link=#",      "set not_status=active",
          "set not_users=|a|", "set app_name=Zelvan",  "set app_text=at",     "set app_logo=logo.png",
          "set days=30"})
        keys.push_back(key);
    return keys;
}

class SplashStateTest : public testing::Test, protected screentest::ScreenFixture {
protected:
    std::unique_ptr<zelvan::SplashState> makeState() {
        auto state = std::make_unique<zelvan::SplashState>(&context);
        // The first value is the request time limit; the slow-backend test shortens it to 100ms.
        state->setTimings(1s, 30ms);
        recordRequests(*state, events);
        return state;
    }

    /// Runs the screen's course to its move to the next screen.
    void runCourse(zelvan::SplashState& state) {
        runTask(state.init());
        // A prefix test on the last event: rfind at position 0 matches only strings that begin
        // with "replace ".
        ASSERT_TRUE(spinUntil([this] { return !events.empty() && events.back().rfind("replace ", 0) == 0; }));
    }
};

TEST_F(SplashStateTest, EachAnswerHasItsStoresToastAndNextScreenOnTheFirstRun) {
    struct Row {
        const char* label;
        testsupport::HttpResponse reply;
        ResultStatus outcome;
        Events expected;
    };
    // The flags written for success; the EndGB and EndDay rows each turn one of them to false.
    const Events flagsOk = {"flag isLogin=true", "flag isGB=true", "flag isDay=true", "flag isActive=true"};
    const Row rows[] = {
        {"success", testsupport::jsonReply(detailsAnswer("success")), ResultStatus::success,
         concat({detailKeys(false),
                 flagsOk,
                 {"toast success: با موفقیت وارد شدید", "flag fisrtTime=false", "replace HomeScreen"}})},
        {"EndGB", testsupport::jsonReply(detailsAnswer("EndGB")), ResultStatus::endGB,
         concat(
             {detailKeys(false),
              {"flag isLogin=true", "flag isGB=false", "flag isDay=true", "flag isActive=true",
               "toast warning: وارد شدید ولی حجم مصرفی ندارید", "flag fisrtTime=false", "replace HomeScreen"}})},
        {"EndDay", testsupport::jsonReply(detailsAnswer("EndDay")), ResultStatus::endDay,
         concat(
             {detailKeys(false),
              {"flag isLogin=true", "flag isGB=true", "flag isDay=false", "flag isActive=true",
               "toast warning: وارد شدید ولی زمان اشتراک ندارید", "flag fisrtTime=false", "replace HomeScreen"}})},
        // Only "isActive" changes: the other flags keep their values.
        {"suspended", testsupport::jsonReply(detailsAnswer("suspended")), ResultStatus::suspended,
         concat({detailKeys(true),
                 {"flag isActive=false", "toast warning: وارد شدید ولی اکانت شما مسدود میباشد",
                  "flag fisrtTime=false", "replace HomeScreen"}})},
        {"logout",
         testsupport::jsonReply(detailsAnswer("logout")),
         ResultStatus::logout,
         {"toast warning: اکانت شما حذف شده است", "set username=", "set password=", "replace LoginPage"}},
        {"unknown word",
         testsupport::jsonReply(detailsAnswer("unknown")),
         ResultStatus::error,
         {"replace HomeScreen"}},
        {"status 500",
         testsupport::jsonReply(detailsAnswer("success"), 500),
         ResultStatus::error,
         {"replace HomeScreen"}},
        {"not JSON", {.status = 200, .body = "<html>"}, ResultStatus::error, {"replace HomeScreen"}},
        {"no answer", {.dropConnection = true}, ResultStatus::error, {"replace HomeScreen"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        events.clear();
        // Each row starts as a first run, so the row's toast may appear.
        settings.presetFisrtTime(true);
        backend.enqueue(row.reply);
        auto state = makeState();
        runCourse(*state);
        EXPECT_EQ(state->outcome(), row.outcome);
        // Every outcome except error leaves the screen marked as waiting.
        EXPECT_EQ(state->waiting(), row.outcome != ResultStatus::error);
        EXPECT_EQ(events, row.expected);
        // fisrtTime stays true exactly when no event cleared it.
        EXPECT_EQ(settings.fisrtTime(),
                  events.end() == std::find(events.begin(), events.end(), "flag fisrtTime=false"));
    }
}

TEST_F(SplashStateTest, SendsTheStoredCredentialsWithMethodFirst) {
    settings.preset(QStringLiteral("username"), QStringLiteral("ali reza"));
    settings.preset(QStringLiteral("password"), QStringLiteral("رمز"));
    backend.enqueueJson(detailsAnswer("unknown"));
    auto state = makeState();
    runCourse(*state);
    ASSERT_EQ(backend.requests().size(), 1);
    // Form encoding puts method first, turns the space into "+", and percent-encodes the Persian
    // password as UTF-8 bytes.
    EXPECT_EQ(backend.requests()[0].body, "method=details&username=ali+reza&password=%D8%B1%D9%85%D8%B2");
}

TEST_F(SplashStateTest, NoToastOnceFisrtTimeIsFalse) {
    settings.presetFisrtTime(false);
    backend.enqueueJson(detailsAnswer("success"));
    auto state = makeState();
    runCourse(*state);
    // Counts events that start with "toast".
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("toast", 0) == 0; }),
        0);
    EXPECT_EQ(events.back(), "replace HomeScreen");
}

TEST_F(SplashStateTest, ErrorOnTheFirstRunKeepsTheToastForALaterRun) {
    // A 503 ends in error, so no toast is shown and fisrtTime is kept for the next run.
    backend.enqueueJson(detailsAnswer("success"), 503);
    auto first = makeState();
    runCourse(*first);
    EXPECT_TRUE(settings.fisrtTime());

    events.clear();
    backend.enqueueJson(detailsAnswer("EndDay"));
    auto second = makeState();
    runCourse(*second);
    EXPECT_NE(std::find(events.begin(), events.end(), "toast warning: وارد شدید ولی زمان اشتراک ندارید"),
              events.end());
    EXPECT_FALSE(settings.fisrtTime());
}

TEST_F(SplashStateTest, SlowBackendCountsAsErrorButItsLateAnswerIsStillStored) {
    backend.enqueueJson(detailsAnswer("success"), 200, 400ms);
    auto state = makeState();
    state->setTimings(100ms, 30ms);
    runCourse(*state);
    EXPECT_EQ(state->outcome(), ResultStatus::error);
    EXPECT_FALSE(state->waiting());
    EXPECT_EQ(events, Events{"replace HomeScreen"});

    // The answer arrives after the move to the home screen and still writes its keys and flags, no toast.
    ASSERT_TRUE(spinUntil([this] { return events.size() > 1 && events.back() == "flag isActive=true"; }, 60s));
    EXPECT_EQ(events[1], "set username=ali");
    EXPECT_EQ(settings.text(QStringLiteral("days")), QStringLiteral("30"));
    // A late answer shows no toast, so fisrtTime stays set.
    EXPECT_TRUE(settings.fisrtTime());
}

TEST_F(SplashStateTest, AnswerWithoutNotificationStoresUpToSupportThenFails) {
    ordered_json answer = detailsAnswer("success");
    answer.erase("notification");
    backend.enqueueJson(answer);
    auto state = makeState();
    runCourse(*state);
    EXPECT_EQ(state->outcome(), ResultStatus::error);
    Events expected = detailKeys(false);
    // Keeps the expected keys up to and including the support link, where storing stops once the
    // notification block is missing; no flags are written after that.
    expected.resize(std::find(expected.begin(), expected.end(), "set support=support-link") - expected.begin() +
                    1);
    expected.push_back("replace HomeScreen");
    EXPECT_EQ(events, expected);
}

TEST_F(SplashStateTest, DayCountKeepsTheTextFormOfCredit) {
    struct Case {
        ordered_json credit;
        QString stored;
    };
    // The credit's text form is stored as is: the number 30 and the string "12" both keep their
    // digits, and JSON null becomes "null".
    for (const Case& c : {Case{30, "30"}, Case{"12", "12"}, Case{nullptr, "null"}}) {
        ordered_json answer = detailsAnswer("success");
        answer["credit"] = c.credit;
        backend.enqueueJson(answer);
        settings.presetFisrtTime(false);
        // getData is called directly, with no screen, so only the stored text is checked.
        runTask(zelvan::SplashState::getData(api, settings));
        EXPECT_EQ(settings.text(QStringLiteral("days")), c.stored);
    }
}

TEST(ResultStatusText, NamesTheValue) {
    EXPECT_EQ(zelvan::resultStatusText(ResultStatus::endGB), QStringLiteral("ResultStatus.endGB"));
    // The text is the enum's name with a "ResultStatus." prefix, including for initial.
    EXPECT_EQ(zelvan::resultStatusText(ResultStatus::initial), QStringLiteral("ResultStatus.initial"));
}

} // namespace
