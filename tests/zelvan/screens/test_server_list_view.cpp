// The server list's view offscreen: its four views, rows with Persian names, delays and badges, and the
// controls clicked by objectName. Screenshots go to ZELVAN_VIEW_SHOTS when it is set.
#include "qml_harness.h"
#include "run_task.h"
#include "server_list_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using screentest::serverItem;
using screentest::testLink;
using testsupport::jsonReply;
using testsupport::spinUntil;
using View = zelvan::ServerLocationState::View;

class ServerListViewTest : public screentest::ServerListFixture, public testing::Test {
protected:
    zelvan::ServerLocationState* show() {
        page = qml.loadScreen(QStringLiteral("ServerLocation"), &context);
        if (!page)
            return nullptr;
        auto* state = qvariant_cast<zelvan::ServerLocationState*>(page->property("state"));
        EXPECT_NE(state, nullptr);
        if (state)
            QObject::connect(state, &zelvan::ScreenState::popRequested, state, [this] { ++pops; });
        return state;
    }
    QQuickItem* child(const QString& objectName) { return testsupport::QmlHarness::find(page, objectName); }
    bool visible(const char* objectName) {
        QQuickItem* item = child(QString::fromLatin1(objectName));
        return item && item->isVisible();
    }
    void click(const char* objectName) {
        QQuickItem* item = child(QString::fromLatin1(objectName));
        ASSERT_NE(item, nullptr) << objectName;
        qml.click(item);
    }
    void keepScreenshot(const QString& name) { qml.snapshot(QStringLiteral("server-list-") + name); }

    testsupport::QmlHarness qml;
    QQuickItem* page = nullptr;
    int pops = 0;
};

ordered_json persianServers() {
    const char* names[] = {"آلمان", "هلند", "فنلاند", "ترکیه", "سوئد", "ژاپن"};
    const char* operators[] = {"mci", "mci", "mci", "irancell", "mci", "mci"};
    ordered_json list = ordered_json::array();
    for (int i = 0; i < 6; ++i) {
        ordered_json item = serverItem(std::to_string(i + 1), operators[i], testLink("r" + std::to_string(i)));
        item["name"] = names[i];
        item["locations"] = "فرانکفورت، آلمان";
        item["title"] = "سرور پرسرعت";
        list.push_back(item);
    }
    return list;
}

TEST_F(ServerListViewTest, EveryViewHasAWayBackAndTheListShowsItsDelays) {
    // First opening in the run: the rows-only view, with its back button, until the answer comes.
    testsupport::HttpResponse late = jsonReply({{"result", "success"}, {"confs", persianServers()}});
    late.delay = 400ms;
    backend.enqueueFor(QStringLiteral("getWServers"), late);
    zelvan::ServerLocationState* state = show();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->view(), View::offline);
    EXPECT_TRUE(visible("offlineBackButton"));
    ASSERT_TRUE(spinUntil([&] { return state->view() == View::online; }));

    setDelay("r0", "301");  // 150: green
    setDelay("r1", "2400"); // 1200: orange
    setDelay("r3", "90");
    setDelay("r4", "2002"); // 1001: orange
    answerWithServers(persianServers());
    click("speedTestButton");
    ASSERT_TRUE(spinUntil([&] { return !state->speedTestIdle(); }));
    EXPECT_TRUE(visible("speedTestSpinner"));
    ASSERT_TRUE(spinUntil([&] { return state->speedTestIdle(); }, 20s));
    ASSERT_TRUE(spinUntil([&] { return state->view() == View::online; }));
    EXPECT_EQ(child(QStringLiteral("serverList"))->property("count").toInt(), 6);
    keepScreenshot(QStringLiteral("online"));

    // The automatic choice: the choosing view, which also has a way back.
    answerWithServers(persianServers());
    setDelay("r0", "hang");
    state->setTimings({.delayLimit = 800ms});
    click("autoSelectButton");
    ASSERT_TRUE(spinUntil([&] { return state->view() == View::loading; }));
    EXPECT_TRUE(visible("choosingBackButton"));
    keepScreenshot(QStringLiteral("choosing"));
    click("choosingBackButton");
    EXPECT_TRUE(spinUntil([&] { return pops == 1; }));
}

TEST_F(ServerListViewTest, ABlockedAccountShowsItsRowsWithAWayBack) {
    backend.enqueueFor(QStringLiteral("getWServers"), jsonReply({{"result", "suspended"}}));
    zelvan::ServerLocationState* state = show();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(spinUntil([&] { return state->accountSuspended(); }));
    EXPECT_EQ(state->view(), View::offline);
    EXPECT_EQ(child(QStringLiteral("serverList"))->property("count").toInt(), 2);
    keepScreenshot(QStringLiteral("blocked"));
    click("offlineBackButton");
    EXPECT_TRUE(spinUntil([&] { return pops == 1; }));
}

TEST_F(ServerListViewTest, ALaterOpeningWaitsWithTheLoadingWidget) {
    providers.serverListFlags().serversLoadedOnce = true;
    testsupport::HttpResponse late = jsonReply({{"result", "success"}, {"confs", persianServers()}});
    late.delay = 5s;
    backend.enqueueFor(QStringLiteral("getWServers"), late);
    zelvan::ServerLocationState* state = show();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->view(), View::loadingWidget);
    EXPECT_TRUE(visible("waitingBackButton"));
    keepScreenshot(QStringLiteral("waiting"));
    click("waitingBackButton");
    EXPECT_TRUE(spinUntil([&] { return pops == 1; }));
}

} // namespace
