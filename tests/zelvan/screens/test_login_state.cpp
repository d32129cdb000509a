/*
 * Tests the sign-in screen state against a scripted backend, checking the exact order of toasts,
 * stored keys, flags and screen replacements it records for each answer word. Each test queues
 * backend answers and runs signIn or guestSignIn to completion with runTask. It then compares the
 * events list filled by recordRequests and the recording settings. Guest sign-in needs the device
 * identifier looked up first, through initPlatformState or start. The tests cover that lookup
 * failing, returning empty, or arriving late. Other cases show where storing stops when an answer
 * lacks a value, and that a destroyed screen still stores but asks for nothing.
 */
#include "repositories/backend_answer.h"
#include "run_task.h"
#include "screen_fixture.h"
#include "screens/login_state.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
using screentest::concat;
using screentest::recordRequests;
using testsupport::runTask;
using Events = std::vector<std::string>;

using screentest::signInAnswer;

// These are the stores every accepted sign-in makes, in this order, taken from signInAnswer's
// users block. The password stored is the backend's value, not the typed one.
const Events kAccountKeys = {
    "set username=ali",       "set password=pw-from-backend",
    "set status=active",      "set subscription=سه ماهه",
    "set date=2027-03-09",    "set full=48.5",
    "set oprator=all",        "set days=30",
    "set app_text=خوش آمدید",
};

// flags(false, true) yields isLogin=true, isGB=false, isDay=true, as expected after an EndGB
// answer.
Events flags(bool isGB, bool isDay) {
    return {"flag isLogin=true", std::string("flag isGB=") + (isGB ? "true" : "false"),
            std::string("flag isDay=") + (isDay ? "true" : "false")};
}

class LoginStateTest : public testing::Test, protected screentest::ScreenFixture {
protected:
    // Recording is hooked up in the constructor so every test sees the screen's requests from its
    // first call.
    LoginStateTest() { recordRequests(state, events); }
    zelvan::LoginState state{&context};
};

TEST_F(LoginStateTest, EveryAnswerWordHasItsToastStoresAndScreen) {
    struct Row {
        const char* word;
        Events expected;
    };
    // The order differs per word. success stores and then replaces. EndGB asks for the replacement
    // before storing. duplicate stores but opens no screen. "Success" with a capital letter and
    // "suspended" record nothing, so words are matched exactly.
    const Row rows[] = {
        {"success", concat({kAccountKeys, flags(true, true), {"replace SplashScreen"}})},
        {"duplicate",
         concat({{"toast info: این اکانت در دستگاه دیگری فعال است"}, kAccountKeys, flags(true, true)})},
        // The replacement is asked for before the keys are stored.
        {"EndGB", concat({{"toast success: وارد شدید ولی حجم برای اتصال ندارید", "replace SplashScreen"},
                          kAccountKeys,
                          flags(false, true)})},
        {"EndDay", concat({{"toast success: وارد شدید ولی زمان اشتراک ندارید"},
                           kAccountKeys,
                           flags(true, false),
                           {"replace SplashScreen"}})},
        {"current", {"toast error: نام کاربری یا پسورد اشتباه"}},
        {"Success", {}},
        {"suspended", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        // The list is cleared for each row so that each comparison holds only that answer's
        // events.
        events.clear();
        backend.enqueueJson(signInAnswer(row.word));
        runTask(state.signIn());
        EXPECT_EQ(events, row.expected);
    }
}

TEST_F(LoginStateTest, SendsTheFieldsAsTypedEvenWhenEmpty) {
    // The first call goes out before anything is typed, and both empty fields still appear in the
    // body.
    runTask(state.signIn());
    state.setUsername(QStringLiteral("ali reza"));
    state.setPassword(QStringLiteral(" پسورد "));
    runTask(state.signIn());
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests()[0].body, "username=&password=&method=login");
    // Inner and surrounding spaces survive, so the fields are sent untrimmed.
    EXPECT_EQ(backend.formFields(1), (QList<std::pair<QString, QString>>{
                                         {"username", "ali reza"}, {"password", " پسورد "}, {"method", "login"}}));
}

TEST_F(LoginStateTest, NonSuccessStatusShowsTheConnectionErrorAndStoresNothing) {
    // A 500 status with an otherwise accepted body gives only the connection error toast, and
    // nothing is stored.
    backend.enqueueJson(signInAnswer("success"), 500);
    runTask(state.signIn());
    EXPECT_EQ(events, Events{"toast error: خطا در برقراری ارتباط با سرور"});
}

TEST_F(LoginStateTest, LogoutClearsTheAccountAndOpensAFreshSignIn) {
    // On logout, username and password are stored empty, isLogin goes false, and LoginPage
    // replaces the screen.
    settings.preset(QStringLiteral("username"), QStringLiteral("old"));
    backend.enqueueJson({{"result", "logout"}});
    runTask(state.signIn());
    EXPECT_EQ(events, (Events{"toast warning: اکانت شما از سمت مدیریت حذف شده است",
                              "set username=", "set password=", "flag isLogin=false", "replace LoginPage"}));
}

TEST_F(LoginStateTest, MissingValueStopsTheStoresThereAfterTheScreenWasReplaced) {
    // Dropping full makes storing throw at that key. Keys before it are stored, later ones are
    // not, and full keeps its old value. For EndGB the toast and replacement were already recorded
    // before the throw.
    ordered_json answer = signInAnswer("EndGB");
    answer["users"].erase("full");
    settings.preset(QStringLiteral("full"), QStringLiteral("old-full"));
    backend.enqueueJson(answer);
    EXPECT_THROW(runTask(state.signIn()), zelvan::BackendAnswerError);
    EXPECT_EQ(events, (Events{"toast success: وارد شدید ولی حجم برای اتصال ندارید", "replace SplashScreen",
                              "set username=ali", "set password=pw-from-backend", "set status=active",
                              "set subscription=سه ماهه", "set date=2027-03-09"}));
    EXPECT_EQ(settings.text(QStringLiteral("full")), QStringLiteral("old-full"));
}

TEST_F(LoginStateTest, EyeTogglesWhetherThePasswordIsHidden) {
    EXPECT_TRUE(state.passwordHidden());
    state.togglePasswordHidden();
    EXPECT_FALSE(state.passwordHidden());
    state.togglePasswordHidden();
    EXPECT_TRUE(state.passwordHidden());
}

TEST_F(LoginStateTest, GuestAnswerWordsHaveTheirToastsFlagsAndScreen) {
    // Guest requests carry the device id, so the lookup runs first.
    runTask(state.initPlatformState());
    ASSERT_EQ(state.deviceId(), QStringLiteral("machine-1"));
    struct Row {
        const char* word;
        Events expected;
    };
    const Events previous = {"toast success: وارد اکانت قبلی خود شدید"};
    const Row rows[] = {
        {"success", concat({{"toast success: 🎉تبریک، شما بصورت مهمان وارد شدید"},
                            kAccountKeys,
                            flags(true, true),
                            {"replace SplashScreen"}})},
        {"success1", concat({previous, kAccountKeys, flags(true, true), {"replace SplashScreen"}})},
        {"success2", concat({previous, kAccountKeys, flags(true, true), {"replace SplashScreen"}})},
        {"EndGB", concat({{"toast success: وارد شدید ولی حجم برای اتصال ندارید"},
                          kAccountKeys,
                          flags(false, true),
                          {"replace SplashScreen"}})},
        {"EndDay", concat({{"toast success: وارد شدید ولی زمان اشتراک ندارید"},
                           kAccountKeys,
                           flags(true, false),
                           {"replace SplashScreen"}})},
        {"off", {"toast warning: در حال حاضر ورود بصورت مهمان بسته می باشد"}},
        {"banned", {"toast error: شما مسدود شده اید"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        events.clear();
        backend.enqueueJson(signInAnswer(row.word));
        runTask(state.guestSignIn());
        EXPECT_EQ(events, row.expected);
        // Every guest request sends only deviceIMEI and the login_new method, whatever the answer
        // word.
        EXPECT_EQ(backend.formFields(backend.requests().size() - 1),
                  (QList<std::pair<QString, QString>>{{"deviceIMEI", "machine-1"}, {"method", "login_new"}}));
    }
    // A missing word counts as any other word; a non-success status is the connection error.
    for (const auto& [reply, status, expected] :
         {std::tuple{ordered_json{{"users", {}}}, 200, "toast error: شما مسدود شده اید"},
          std::tuple{signInAnswer("success"), 502, "toast error: خطا در برقراری ارتباط با سرور"}}) {
        events.clear();
        backend.enqueueJson(reply, status);
        runTask(state.guestSignIn());
        EXPECT_EQ(events, Events{expected});
    }
}

TEST_F(LoginStateTest, GuestPressBeforeTheIdentifierIsKnownSendsNothing) {
    // With a 200 ms lookup delay, the immediate press comes before the id is known, and it neither
    // sends a request nor records an event.
    deviceIdentifier.delay = std::chrono::milliseconds(200);
    state.start();
    state.loginNew();
    testsupport::spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(events.empty());

    // Once the id is known, a second press sends. The test waits for the request to reach the
    // backend, since it is not checked right after the call.
    ASSERT_TRUE(testsupport::spinUntil([this] { return state.deviceIdKnown(); }));
    backend.enqueueJson(signInAnswer("success1"));
    state.loginNew();
    ASSERT_TRUE(backend.waitForRequests(1));
    EXPECT_EQ(backend.formFields(0).first().second, QStringLiteral("machine-1"));
}

TEST_F(LoginStateTest, FailedIdentifierLookupSendsTheFailureText) {
    // reset makes the lookup fail. The guest request then sends the fixed failure text as
    // deviceIMEI rather than sending nothing.
    deviceIdentifier.id.reset();
    runTask(state.initPlatformState());
    runTask(state.guestSignIn());
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.formFields(0).first(),
              (std::pair<QString, QString>{"deviceIMEI", "Failed to get deviceId."}));
}

TEST_F(LoginStateTest, EmptyIdentifierLeavesTheGuestButtonWithoutEffect) {
    // An empty but successful id leaves deviceIdKnown false, unlike a failed lookup, so no request
    // is made.
    deviceIdentifier.id = QString();
    runTask(state.initPlatformState());
    EXPECT_FALSE(state.deviceIdKnown());
    runTask(state.guestSignIn());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(LoginStateTest, AnswerArrivingAfterTheScreenWentStillStoresButAsksNothing) {
    // Raw new and delete let the screen be destroyed while its sign-in is pending, and the 150 ms
    // hold on the answer makes the delete come first. The keys and flags are still stored, but no
    // replacement is recorded.
    auto* doomed = new zelvan::LoginState(&context);
    recordRequests(*doomed, events);
    backend.enqueueJson(signInAnswer("success"), 200, std::chrono::milliseconds(150));
    auto pending = doomed->signIn();
    ASSERT_TRUE(backend.waitForRequests(1));
    delete doomed;
    runTask(std::move(pending));
    EXPECT_EQ(events, concat({kAccountKeys, flags(true, true)}));
}

} // namespace
