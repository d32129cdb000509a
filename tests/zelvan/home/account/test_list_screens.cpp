// The news and questions screens' states: status, items, refresh, and answers after the screen has gone.
#include "app/app_context.h"
#include "fake_backend.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "run_task.h"
#include "screens/list_screen_state.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace {

using nlohmann::ordered_json;
using testsupport::jsonReply;
using zelvan::ApiStatus;

// Each reply enqueued for a route answers that route's next request in turn, as the refresh test's
// one-then-two lists show.
const QString kNewsRoute = QStringLiteral("GET /api_get.php?method=news");
const QString kQuestionsRoute = QStringLiteral("GET /api_get.php?method=questions");

// Builds one news entry. Status defaults to the text "1"; passing a number makes the whole answer
// an error, as a row below checks.
ordered_json newsItem(const char* title, ordered_json status = "1") {
    return {
        {"title", title}, {"text", "متن"}, {"status", std::move(status)}, {"main", "1"}, {"date", "1405/09/23"}};
}

// Points a real BackendRepository at the fake backend and gives it, with recording settings, to
// one AppContext that every state in a test shares.
class ListScreens : public ::testing::Test {
protected:
    /// Waits until the state's latest load has ended.
    void waitForAnswer(zelvan::ListScreenState& state) {
        // Both loading and refresh mean a load is still in flight. Any other status means its
        // answer has been applied.
        ASSERT_TRUE(testsupport::spinUntil(
            [&] { return state.apiStatus() != ApiStatus::loading && state.apiStatus() != ApiStatus::refresh; }));
    }

    std::vector<std::string> events;
    testsupport::FakeBackend backend;
    // Declared after backend because it is built from backend.baseUrl(). context in turn needs api
    // and settings, so the members' order must stay as it is.
    zelvan::BackendRepository api{backend.baseUrl()};
    testsupport::RecordingSettings settings{events};
    zelvan::AppContext context{zelvan::AppServices{.settings = &settings.settings(), .backend = &api}};
};

TEST_F(ListScreens, TheStatusHasItsTextForm) {
    EXPECT_EQ(zelvan::apiStatusText(ApiStatus::loading), QStringLiteral("ApiStatus.loading"));
    EXPECT_EQ(zelvan::apiStatusText(ApiStatus::sucess), QStringLiteral("ApiStatus.sucess"));
    EXPECT_EQ(zelvan::apiStatusText(ApiStatus::error), QStringLiteral("ApiStatus.error"));
    EXPECT_EQ(zelvan::apiStatusText(ApiStatus::refresh), QStringLiteral("ApiStatus.refresh"));
}

TEST_F(ListScreens, EachAnswerGivesItsStatus) {
    struct Row {
        const char* label;
        testsupport::HttpResponse reply;
        ApiStatus status;
        qsizetype items;
    };
    // One item with a numeric status fails the whole list: the result is error with zero items,
    // not the one good entry. A 500 likewise gives error and no items, although its body holds a
    // list.
    const Row rows[] = {
        {"two items", jsonReply({{"news", {newsItem("a"), newsItem("b")}}}), ApiStatus::sucess, 2},
        {"an empty list", jsonReply({{"news", ordered_json::array()}}), ApiStatus::sucess, 0},
        {"a status that is not text", jsonReply({{"news", {newsItem("a"), newsItem("b", 1)}}}), ApiStatus::error,
         0},
        {"status 500", jsonReply({{"news", {newsItem("a")}}}, 500), ApiStatus::error, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        backend.enqueueFor(kNewsRoute, row.reply);
        // A fresh state for each row, so each row's queued reply is taken by that state's own
        // first load.
        zelvan::NewsState state;
        state.setContext(&context); // the screen loads once when it gets its context
        // Checked before any waiting: setContext sets loading at once, before an answer can
        // arrive.
        EXPECT_EQ(state.apiStatus(), ApiStatus::loading);
        waitForAnswer(state);
        EXPECT_EQ(state.apiStatus(), row.status);
        EXPECT_EQ(state.items().size(), row.items);
    }
}

TEST_F(ListScreens, ARefreshHidesTheListUntilTheNewOneArrives) {
    // The questions route answers under the "news" key too, and its items carry no main or date
    // fields.
    backend.enqueueFor(kQuestionsRoute,
                       jsonReply({{"news", {{{"title", "q1"}, {"text", "a1"}, {"status", "1"}}}}}));
    backend.enqueueFor(kQuestionsRoute, jsonReply({{"news",
                                                    {{{"title", "q1"}, {"text", "a1"}, {"status", "1"}},
                                                     {{"title", "q2"}, {"text", "a2"}, {"status", "1"}}}}}));
    zelvan::QuestionsState state;
    state.setContext(&context);
    waitForAnswer(state);
    ASSERT_EQ(state.items().size(), 1);

    // true asks for a refresh, which reports refresh instead of loading while it runs.
    state.getNews(true);
    EXPECT_EQ(state.apiStatus(), ApiStatus::refresh);
    EXPECT_EQ(state.apiStatusText(), QStringLiteral("ApiStatus.refresh"));
    waitForAnswer(state);
    EXPECT_EQ(state.apiStatus(), ApiStatus::sucess);
    ASSERT_EQ(state.items().size(), 2);
    EXPECT_EQ(state.items().at(1).toMap().value(QStringLiteral("text")).toString(), QStringLiteral("a2"));

    // The error body's button loads without refresh: the spinner shows again.
    backend.enqueueFor(kQuestionsRoute, jsonReply({{"news", ordered_json::array()}}, 502));
    // Without an argument the load is a plain one. The queued 502 then ends it in error.
    state.getNews();
    EXPECT_EQ(state.apiStatus(), ApiStatus::loading);
    waitForAnswer(state);
    EXPECT_EQ(state.apiStatus(), ApiStatus::error);
}

TEST_F(ListScreens, AnAnswerAfterTheScreenHasGoneTouchesNothing) {
    backend.enqueueFor(kNewsRoute, jsonReply({{"news", {newsItem("a")}}}));
    auto state = std::make_unique<zelvan::NewsState>();
    state->setContext(&context);
    // Waits until the request has reached the backend, so that its answer is still pending when
    // the state is destroyed.
    ASSERT_TRUE(backend.waitForRequests(1));
    state.reset();
    // The answer lands on nothing; a second screen still loads normally.
    backend.enqueueFor(kNewsRoute, jsonReply({{"news", {newsItem("a"), newsItem("b")}}}));
    zelvan::NewsState next;
    next.setContext(&context);
    waitForAnswer(next);
    EXPECT_EQ(next.items().size(), 2);
}

} // namespace

namespace {

TEST_F(ListScreens, AnOlderLoadThatEndsLateDoesNotReplaceANewerOne) {
    // The first load hangs and finally fails; the refresh made meanwhile has already shown its list.
    devbackend::AnswerHold hold;
    // The first load's reply is a 500 held back by the hold until release() is called.
    auto hung = jsonReply({{"news", ordered_json::array()}}, 500);
    hung.hold = &hold;
    backend.enqueueFor(kNewsRoute, hung);
    // The second queued reply answers the refresh, which therefore finishes before the first load
    // does.
    backend.enqueueFor(kNewsRoute, jsonReply({{"news", {newsItem("a")}}}));
    zelvan::NewsState state;
    state.setContext(&context);
    ASSERT_TRUE(backend.waitForRequests(1));
    // The refresh starts while the first load is still held.
    state.getNews(true);
    waitForAnswer(state);
    ASSERT_EQ(state.apiStatus(), ApiStatus::sucess);

    // Releasing lets the old 500 arrive. The 300 ms spin gives that late failure time to be
    // handled, and the status and single item must still be the refresh's.
    hold.release();
    ASSERT_TRUE(testsupport::spinUntil([&] { return backend.requests().size() == 2; }));
    testsupport::spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(state.apiStatus(), ApiStatus::sucess);
    EXPECT_EQ(state.items().size(), 1);
}

} // namespace
