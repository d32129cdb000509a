/*
 * Checks the free functions getNews and getQuestions against the fake backend. Each returns an
 * optional list: present and possibly empty for a well-formed answer, and absent for any malformed
 * item, a list under the wrong key or an HTTP error. NewsModel::isMain is tested on its own for
 * which texts of main count.
 */
#include "fake_backend.h"
#include "repositories/list_requests.h"
#include "run_task.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
using testsupport::jsonReply;
using testsupport::runTask;

// main defaults to the text "0". Passing a number instead gives a value of the wrong type, which
// the parser rejects.
ordered_json newsItem(const char* title, ordered_json main = "0") {
    return {{"title", title}, {"text", "متن"}, {"status", "1"}, {"main", std::move(main)}, {"date", "1403/01/01"}};
}

TEST(NewsLists, ReadsEveryItemInOrder) {
    testsupport::FakeBackend backend;
    backend.enqueueFor("GET /api_get.php?method=news", jsonReply({{"news", {newsItem("a", "1"), newsItem("b")}}}));
    const auto news = runTask(zelvan::getNews(backend.baseUrl()));
    ASSERT_TRUE(news);
    ASSERT_EQ(news->size(), 2u);
    EXPECT_EQ((*news)[0].title, "a");
    EXPECT_EQ((*news)[0].date, "1403/01/01");
    // The first item was built with main "1", the second with the default "0".
    EXPECT_TRUE((*news)[0].isMain());
    EXPECT_FALSE((*news)[1].isMain());
}

TEST(NewsLists, OneBadItemOrABadAnswerGivesNothing) {
    ordered_json noStatus = newsItem("c");
    noStatus.erase("status");
    ordered_json numberStatus = newsItem("d");
    numberStatus["status"] = 1;
    // A single bad item anywhere voids the whole list, not just that item. The answer with status
    // 500 fails even though its body is a valid empty list.
    const std::pair<const char*, testsupport::HttpResponse> rows[] = {
        {"item without status", jsonReply({{"news", {newsItem("a"), noStatus}}})},
        {"status not a text", jsonReply({{"news", {numberStatus}}})},
        {"main a number", jsonReply({{"news", {newsItem("a", 1)}}})},
        {"item not an object", jsonReply({{"news", {"x"}}})},
        {"list under another key", jsonReply({{"items", ordered_json::array()}})},
        {"status 500", jsonReply({{"news", ordered_json::array()}}, 500)},
    };
    testsupport::FakeBackend backend;
    for (const auto& [label, reply] : rows) {
        SCOPED_TRACE(label);
        backend.enqueueFor("GET /api_get.php?method=news", reply);
        // The same backend is reused across rows: each row queues one reply and consumes it with
        // one call.
        EXPECT_FALSE(runTask(zelvan::getNews(backend.baseUrl())));
    }
}

TEST(NewsLists, AnEmptyListIsAList) {
    testsupport::FakeBackend backend;
    backend.enqueueFor("GET /api_get.php?method=questions", jsonReply({{"news", ordered_json::array()}}));
    const auto questions = runTask(zelvan::getQuestions(backend.baseUrl()));
    ASSERT_TRUE(questions);
    EXPECT_TRUE(questions->empty());
}

TEST(NewsLists, MainIsRedOnlyForTheIntegerOne) {
    for (const auto& [main, red] :
         {std::pair{"1", true}, {"0", false}, {"2", false}, {"یک", false}, {"", false}}) {
        zelvan::NewsModel model;
        model.main = QString::fromUtf8(main);
        EXPECT_EQ(model.isMain(), red) << main;
    }
}

} // namespace
