/*
 * Tests the home screen's account part against a fake backend, preset settings and a log of
 * recorded events. The areas covered are the plan and status lines read from settings, refreshes
 * that store texts and then flags, the deletion check, and sign-out. Each test presets settings
 * (usually through signedIn), queues backend answers, runs or detaches a task, and then compares
 * the event log. The log is cleared before each expectation. Late-answer tests change the stored
 * sign-in while a request is pending and check that the answer leaves the new state alone.
 */
#include "async/detached.h"
#include "home_account_fixture.h"
#include "models/account_answer.h"
#include "run_task.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
using testsupport::jsonReply;
using testsupport::runTask;
using testsupport::spinUntil;
using Events = std::vector<std::string>;
using namespace std::chrono_literals;

// Builds a data answer with the given result word and fixed member values. A refresh that stores
// it yields exactly kRefreshTexts, with credit 12 becoming "set days=12".
ordered_json dataAnswer(const char* result) {
    return ordered_json{
        {"result", result},
        {"users",
         {{"permium", "Pro"}, {"full", "48"}, {"active", "active"}, {"date", "2027-03-09"}, {"oprator", "all"}}},
        {"agents", {{"link", "https://buy.example"}, {"link2", "https://help.example"}, {"app", "Zelvan"}}},
        {"credit", 12}};
}

// Events a stored refresh logs, in storing order. Each answer member maps to a setting key, so
// "permium" becomes pro, "link2" becomes support and "credit" becomes days.
const Events kRefreshTexts = {"set pro=Pro",
                              "set full=48",
                              "set status=active",
                              "set date=2027-03-09",
                              "set oprator=all",
                              "set buy=https://buy.example",
                              "set support=https://help.example",
                              "set app_name=Zelvan",
                              "set days=12"};

// Appends the four flag events after the texts, with isLogin always true. For example,
// withFlags(kRefreshTexts, false, true, true) gives 13 events ending in "flag isGB=false", "flag
// isDay=true", "flag isActive=true".
Events withFlags(Events texts, bool isGB, bool isDay, bool isActive) {
    auto flag = [](const char* key, bool value) {
        return std::string("flag ") + key + (value ? "=true" : "=false");
    };
    texts.insert(texts.end(),
                 {flag("isLogin", true), flag("isGB", isGB), flag("isDay", isDay), flag("isActive", isActive)});
    return texts;
}

class HomeAccountTest : public testing::Test, protected hometest::HomeAccountFixture {
protected:
    // The refresh and logout tests expect these stored values, ali and pw, to come back as form
    // fields.
    void signedIn(const QString& user = QStringLiteral("ali")) {
        settings.preset(QStringLiteral("username"), user);
        settings.preset(QStringLiteral("password"), QStringLiteral("pw"));
        settings.presetFlag(QStringLiteral("isLogin"), true);
    }

    /// A connected sample held by the status provider, as a running connection leaves it.
    void connectedSample() {
        // The assertion stops the test early if the provider did not take the sample as connected.
        // Later checks that the engine stopped would mean nothing otherwise.
        providers.receiveStatus(V2rayStatus(5s, ConnectionState::connected, 10, 0, 10, 0));
        ASSERT_EQ(providers.status().state(), ConnectionState::connected);
    }
};

// Matching is exact and case-sensitive. "PRO" and the empty plan both fall to the invalid-plan
// text with the highlight on, while planName echoes whatever is stored.
TEST_F(HomeAccountTest, PlanLineFollowsTheStoredPlanExactly) {
    struct Row {
        const char* plan;
        const char* text;
        bool highlight;
    };
    const Row rows[] = {
        {"Pro", "⚡️اشتراک فعال دارید⚡️", true},
        {"Free", "کاربر مهمان هستید", false},
        {"Full", "⚡️اشتراک ویژه دارید⚡️", true},
        {"PRO", "وضعیت اشتراک نامعتبر است", true},
        {"", "وضعیت اشتراک نامعتبر است", true},
    };
    // A standing "logout" answer stores nothing (see the refresh test below), so any refresh
    // cannot overwrite the preset plan.
    backend.setStandingReplyFor("data", jsonReply({{"result", "logout"}}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.plan);
        settings.preset(QStringLiteral("pro"), QString::fromUtf8(row.plan));
        // A new HomeState for each row keeps the previous row's highlight from carrying over.
        zelvan::HomeState fresh(&context);
        fresh.account()->_get();
        EXPECT_EQ(fresh.account()->subscriptionText(), QString::fromUtf8(row.text));
        EXPECT_EQ(fresh.account()->highlightSubscription(), row.highlight);
        EXPECT_EQ(fresh.account()->planName(), QString::fromUtf8(row.plan));
    }
}

// A fresh state shows "PRO" highlighted in the table above. Here, after "Free" turned the
// highlight off, "PRO" leaves it off, so an unknown plan keeps the earlier value rather than
// setting its own.
TEST_F(HomeAccountTest, AnUnknownPlanKeepsAnEarlierHighlightOff) {
    backend.setStandingReplyFor("data", jsonReply({{"result", "logout"}}));
    settings.preset(QStringLiteral("pro"), QStringLiteral("Free"));
    account()._get();
    settings.preset(QStringLiteral("pro"), QStringLiteral("PRO"));
    account()._get();
    EXPECT_FALSE(account().highlightSubscription());
}

TEST_F(HomeAccountTest, AccountIsActiveOnlyForTheExactWord) {
    backend.setStandingReplyFor("data", jsonReply({{"result", "logout"}}));
    // Only the lowercase word counts, so "Active" and the empty status read as inactive.
    for (const auto& [status, active] : {std::pair{"active", true}, {"Active", false}, {"", false}}) {
        settings.preset(QStringLiteral("status"), QString::fromUtf8(status));
        account()._get();
        EXPECT_EQ(account().accountActive(), active) << status;
    }
}

// Each limit word turns off one flag: EndGB clears isGB, EndDay clears isDay and suspended clears
// isActive. The words "logout" and "duplicate" store nothing at all, not even the texts.
TEST_F(HomeAccountTest, RefreshStoresTheTextsThenTheFlagsOfEachResultWord) {
    struct Row {
        const char* result;
        Events expected;
    };
    const Row rows[] = {
        {"success", withFlags(kRefreshTexts, true, true, true)},
        {"EndGB", withFlags(kRefreshTexts, false, true, true)},
        {"EndDay", withFlags(kRefreshTexts, true, false, true)},
        {"suspended", withFlags(kRefreshTexts, true, true, false)},
        {"logout", {}},
        {"duplicate", {}},
    };
    signedIn();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        // Cleared for each row so that only that row's refresh is compared.
        events.clear();
        backend.enqueueFor("data", jsonReply(dataAnswer(row.result)));
        runTask(account().checkAccount());
        EXPECT_EQ(hometest::withoutConnectionFlags(events), row.expected);
    }
    // The first request's form lists method, username and password in this order, taken from the
    // signedIn presets.
    const auto fields = backend.formFields(0);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0], std::pair(QStringLiteral("method"), QStringLiteral("data")));
    EXPECT_EQ(fields[1], std::pair(QStringLiteral("username"), QStringLiteral("ali")));
    EXPECT_EQ(fields[2], std::pair(QStringLiteral("password"), QStringLiteral("pw")));
}

TEST_F(HomeAccountTest, RefreshStopsStoringAtAMemberThatIsNoText) {
    signedIn();
    ordered_json answer = dataAnswer("success");
    // Changing "full" from the text "48" to the number 48 ends storing at that member. Members are
    // stored in order, so only the earlier "set pro=Pro" gets through.
    answer["users"]["full"] = 48;
    backend.enqueueFor("data", jsonReply(answer));
    runTask(account().checkAccount());
    EXPECT_EQ(hometest::withoutConnectionFlags(events), Events{"set pro=Pro"});

    events.clear();
    // An answer with status 500 stores nothing, even though its result is "success".
    backend.enqueueFor("data", jsonReply({{"result", "success"}}, 500));
    runTask(account().checkAccount());
    EXPECT_TRUE(events.empty());
}

TEST_F(HomeAccountTest, RefreshAnsweredAfterASignOutStoresNothing) {
    struct Row {
        const char* label;
        std::function<void()> meanwhile;
    };
    const Row rows[] = {
        {"signed out",
         [this] {
             settings.settings().set(zelvan::keys::isLogin, false);
         }},
        {"another account",
         [this] {
             settings.settings().set(zelvan::keys::username, QStringLiteral("reza"));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        signedIn();
        auto reply = jsonReply(dataAnswer("success"));
        reply.delay = 300ms;
        backend.enqueueFor("data", reply);
        bool done = false;
        // Runs the refresh detached so the test can change settings while the request is pending.
        // The flag tells spinUntil when the coroutine has finished.
        zelvan::detached([](zelvan::HomeAccount* part, bool& finished) -> QCoro::Task<void> {
            co_await part->checkAccount();
            finished = true;
        }(&account(), done));
        // Waiting for the request ensures it went out with ali's sign-in before the change is
        // made.
        ASSERT_TRUE(backend.waitForRequests(1));
        row.meanwhile();
        // Clearing after the change leaves only the answer's own effects in the log.
        events.clear();
        ASSERT_TRUE(spinUntil([&done] { return done; }));
        EXPECT_TRUE(events.empty());
        // Clearing the requests makes the next row's waitForRequests(1) count only that row's
        // request.
        backend.clearRequests();
    }
}

// Neither a "true" answer nor a "false" one with status 500 logs anything. Only a "false" answer
// with a normal status forgets the sign-in and replaces the screen with LoginPage.
TEST_F(HomeAccountTest, DeletionCheckSignsOutOnlyOnFalse) {
    signedIn();
    connectedSample();
    backend.enqueueFor("delete", jsonReply({{"result", "true"}}));
    runTask(account()._checkAccount());
    backend.enqueueFor("delete", jsonReply({{"result", "false"}}, 500));
    runTask(account()._checkAccount());
    EXPECT_TRUE(hometest::withoutConnectionFlags(events).empty());
    // The deletion form sends username before method and carries no password.
    EXPECT_EQ(backend.formFields(0),
              (QList<std::pair<QString, QString>>{{"username", "ali"}, {"method", "delete"}}));

    backend.enqueueFor("delete", jsonReply({{"result", "false"}}));
    runTask(account()._checkAccount());
    EXPECT_EQ(hometest::withoutConnectionFlags(events),
              (Events{"set username=", "set password=", "flag isLogin=false", "replace LoginPage"}));
    // The engine is stopped too, so no stale connected sample outlives the account.
    EXPECT_TRUE(spinUntil([this] { return providers.status().state() != ConnectionState::connected; }));
}

TEST_F(HomeAccountTest, DeletionAnsweredAfterTheScreenWentStillForgetsTheAccount) {
    signedIn();
    auto reply = jsonReply({{"result", "false"}});
    reply.delay = 200ms;
    backend.enqueueFor("delete", reply);
    // The answer is delayed 200 ms. The home state is destroyed while it is pending, yet the
    // answer still clears isLogin and the username.
    zelvan::detached(account()._checkAccount());
    ASSERT_TRUE(backend.waitForRequests(1));
    state.reset();
    ASSERT_TRUE(spinUntil([this] { return !settings.flag(QStringLiteral("isLogin")); }));
    EXPECT_EQ(settings.text(QStringLiteral("username")), QString());
}

TEST_F(HomeAccountTest, SignOutAnswers) {
    signedIn();
    account()._get();
    // The standing "data" answer stores nothing, so any refresh during sign-out adds no events.
    backend.setStandingReplyFor("data", jsonReply({{"result", "logout"}}));

    // A 502 answer shows only the error toast and does not sign out, even though its result is
    // "true".
    backend.enqueueFor("logout", jsonReply({{"result", "true"}}, 502));
    runTask(account().logout());
    EXPECT_EQ(hometest::withoutConnectionFlags(events), Events{"toast error: خطا در برقراری ارتباط با سرور."});

    events.clear();
    backend.enqueueFor("logout", jsonReply({{"result", "false"}}));
    runTask(account().logout());
    // A "false" result logs nothing but is still sent, which makes two logout requests in total.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(backend.requestsFor("logout").size(), 2);
    EXPECT_EQ(backend.formFields(backend.requests().size() - 1),
              (QList<std::pair<QString, QString>>{{"username", "ali"}, {"password", "pw"}, {"method", "logout"}}));

    connectedSample();
    bool signedOut = false;
    QObject::connect(&account(), &zelvan::HomeAccount::signedOut, [&signedOut] { signedOut = true; });
    backend.enqueueFor("logout", jsonReply({{"result", "true"}}));
    runTask(account().logout());
    // A successful sign-out logs a success toast first, then the same forget-and-replace sequence
    // as the deletion check. It also emits signedOut and stops the engine.
    EXPECT_EQ(hometest::withoutConnectionFlags(events),
              (Events{"toast success: از حساب کاربری خارج شدید",
                      "set username=", "set password=", "flag isLogin=false", "replace LoginPage"}));
    EXPECT_TRUE(signedOut);
    EXPECT_TRUE(spinUntil([this] { return providers.status().state() != ConnectionState::connected; }));
}

TEST_F(HomeAccountTest, ASignOutConfirmedTwiceActsOnce) {
    signedIn();
    account()._get();
    backend.setStandingReplyFor("data", jsonReply({{"result", "logout"}}));
    // The hold keeps the logout answer back until release(), so the second confirmation arrives
    // while the first request is still pending.
    devbackend::AnswerHold hold;
    auto held = jsonReply({{"result", "true"}});
    held.hold = &hold;
    backend.enqueueFor("logout", held);
    int signOuts = 0;
    QObject::connect(&account(), &zelvan::HomeAccount::signedOut, [&signOuts] { ++signOuts; });

    account().confirmLogout();
    ASSERT_TRUE(spinUntil([this] { return backend.requestsFor("logout").size() == 1; }));
    account().confirmLogout(); // the dialog is still open while the request runs
    hold.release();
    ASSERT_TRUE(spinUntil([&signOuts] { return signOuts == 1; }));
    // Gives any second request or signal time to appear before the counts are checked.
    testsupport::spinFor(300ms);

    EXPECT_EQ(backend.requestsFor("logout").size(), 1);
    EXPECT_EQ(signOuts, 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "replace LoginPage"), 1);
}

// Both rows sign in again before the held answers arrive. The second row reuses the name ali with
// a new password, so the guard must notice a re-sign-in even when the username matches.
TEST_F(HomeAccountTest, ALateAnswerAboutOneAccountLeavesTheNextAlone) {
    struct Row {
        const char* label;
        QString nextUser;
    };
    const Row rows[] = {{"another account signed in", QStringLiteral("reza")},
                        {"the same account signed in again", QStringLiteral("ali")}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        signedIn(QStringLiteral("ali"));
        for (const char* flag : {"isActive", "isDay", "isGB"}) // usable: no forced stop of its own
            settings.presetFlag(QString::fromLatin1(flag), true);
        connectedSample();
        devbackend::AnswerHold hold;
        auto gone = jsonReply({{"result", "false"}});
        gone.hold = &hold;
        backend.enqueueFor("delete", gone);
        auto refreshed = jsonReply(dataAnswer("suspended"));
        refreshed.hold = &hold;
        backend.enqueueFor("data", refreshed);
        int finished = 0;
        // Wraps each check so the test can count both completions. Both are detached and can
        // finish in any order.
        const auto track = [](QCoro::Task<void> check, int& done) -> QCoro::Task<void> {
            co_await std::move(check);
            ++done;
        };
        zelvan::detached(track(account()._checkAccount(), finished));
        zelvan::detached(track(account().checkAccount(), finished));
        // Both requests must have gone out under ali's sign-in before it is forgotten.
        ASSERT_TRUE(spinUntil([this] { return backend.requests().size() == 2; }));

        // The user signs out and the next account signs in before the answers come.
        zelvan::forgetAccount(settings.settings(), zelvan::LoginFlag::clear);
        settings.settings().set(zelvan::keys::username, row.nextUser);
        settings.settings().set(zelvan::keys::password, QStringLiteral("pw2"));
        settings.settings().set(zelvan::keys::isLogin, true);
        events.clear();
        // Releasing the hold frees both answers, one deletion "false" and one suspended refresh,
        // after the next account is in place.
        hold.release();
        ASSERT_TRUE(spinUntil([&finished] { return finished == 2; }));

        EXPECT_TRUE(events.empty()) << "nothing stored, no screen replaced";
        EXPECT_EQ(settings.text(QStringLiteral("username")), row.nextUser);
        EXPECT_TRUE(settings.flag(QStringLiteral("isLogin")));
        // Neither answer stopped the engine, so the next account keeps the connected sample.
        EXPECT_EQ(providers.status().state(), ConnectionState::connected) << "the next account's connection";
        backend.clearRequests();
    }
}

} // namespace
