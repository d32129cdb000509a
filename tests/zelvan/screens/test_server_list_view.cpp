// The server list's view offscreen: its four views, rows with Persian names, delays and badges, and the
// controls clicked by objectName. Screenshots go to ZELVAN_VIEW_SHOTS when it is set.
#include "qml_harness.h"
#include "run_task.h"
#include "server_list_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <ostream>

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
    // Loads the QML page bound to the fixture's context, then reads its state object. It counts
    // each pop request so back buttons can be checked.
    zelvan::ServerLocationState* show() {
        page = qml.loadScreen(QStringLiteral("ServerLocation"), &context);
        if (!page)
            return nullptr;
        auto* state = qvariant_cast<zelvan::ServerLocationState*>(page->property("state"));
        // EXPECT_NE, because gtest's ASSERT cannot be used in a function that returns a value;
        // callers assert on the null return instead.
        EXPECT_NE(state, nullptr);
        if (state)
            QObject::connect(state, &zelvan::ScreenState::popRequested, state, [this] { ++pops; });
        return state;
    }
    QQuickItem* child(const QString& objectName) { return testsupport::QmlHarness::find(page, objectName); }
    // A control that is missing counts as hidden.
    bool visible(const char* objectName) {
        QQuickItem* item = child(QString::fromLatin1(objectName));
        return item && item->isVisible();
    }
    void click(const char* objectName) {
        QQuickItem* item = child(QString::fromLatin1(objectName));
        // Allowed here because click returns void; the object name is printed when the control is
        // missing.
        ASSERT_NE(item, nullptr) << objectName;
        qml.click(item);
    }
    void keepScreenshot(const QString& name) { qml.snapshot(QStringLiteral("server-list-") + name); }

    testsupport::QmlHarness qml;
    QQuickItem* page = nullptr;
    int pops = 0;
};

// Six rows with Persian names and shared location and title text. Only row 3 is irancell, and the
// links run r0 to r5.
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
    // The 400ms delay keeps the first opening in offline long enough to see its back button.
    late.delay = 400ms;
    backend.enqueueFor(QStringLiteral("getWServers"), late);
    zelvan::ServerLocationState* state = show();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->view(), View::offline);
    EXPECT_TRUE(visible("offlineBackButton"));
    ASSERT_TRUE(spinUntil([&] { return state->view() == View::online; }));

    setDelay("r0", "301");  // 150: green
    setDelay("r1", "2400"); // 1200: orange
    // r3 is the irancell row; r2 and r5 get no delay and fail their tests.
    setDelay("r3", "90");
    setDelay("r4", "2002"); // 1001: orange
    answerWithServers(persianServers());
    click("speedTestButton");
    ASSERT_TRUE(spinUntil([&] { return !state->speedTestIdle(); }));
    EXPECT_TRUE(visible("speedTestSpinner"));
    ASSERT_TRUE(spinUntil([&] { return state->speedTestIdle(); }, 60s));
    ASSERT_TRUE(spinUntil([&] { return state->view() == View::online; }));
    // Every row is still in the list after the speed test, with none dropped.
    EXPECT_EQ(child(QStringLiteral("serverList"))->property("count").toInt(), 6);
    keepScreenshot(QStringLiteral("online"));

    // The automatic choice: the choosing view, which also has a way back.
    answerWithServers(persianServers());
    // The hanging r0 and an 800ms limit keep the choice running, so the choosing view stays up
    // long enough to press back.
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
    // The two rows are the blocked-account message rows.
    EXPECT_EQ(child(QStringLiteral("serverList"))->property("count").toInt(), 2);
    keepScreenshot(QStringLiteral("blocked"));
    click("offlineBackButton");
    EXPECT_TRUE(spinUntil([&] { return pops == 1; }));
}

TEST_F(ServerListViewTest, ALaterOpeningWaitsWithTheLoadingWidget) {
    // Marks the list as loaded once before, so this first opening in the fixture takes the
    // later-opening path.
    providers.serverListFlags().serversLoadedOnce = true;
    testsupport::HttpResponse late = jsonReply({{"result", "success"}, {"confs", persianServers()}});
    // The 5s delay keeps the loading widget up for the whole check.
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

// Every row is irancell, so no row is the account's own operator's.
ordered_json manyServers(int count) {
    ordered_json list = ordered_json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(serverItem(std::to_string(i + 1), "irancell", testLink("many" + std::to_string(i))));
    return list;
}

struct WindowSize {
    int width;
    int height;
    int rows;
    // gtest uses this to print the parameter in failure messages.
    friend void PrintTo(const WindowSize& size, std::ostream* os) {
        *os << size.width << "x" << size.height << ", " << size.rows << " rows";
    }
};

class ServerListHeadingTest : public ServerListViewTest, public testing::WithParamInterface<WindowSize> {
protected:
    /// The heading's back control lies whole inside the window, so the list shows from its top.
    bool headingShown() {
        QQuickItem* back = child(QStringLiteral("backButton"));
        if (!back || !back->isVisible())
            return false;
        const QRectF inWindow = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
        return inWindow.top() >= 0 && inWindow.bottom() <= qml.window()->height() && inWindow.left() >= 0 &&
               inWindow.right() <= qml.window()->width();
    }
    void expectHeadingShown(const char* when) {
        QQuickItem* list = child(QStringLiteral("serverList"));
        EXPECT_TRUE(spinUntil([&] { return headingShown(); }, 60s))
            << when << ": the list stands "
            << list->property("contentY").toDouble() - list->property("originY").toDouble() << " px past its top";
        keepScreenshot(QStringLiteral("heading-%1-%2x%3")
                           .arg(QLatin1String(when))
                           .arg(GetParam().width)
                           .arg(GetParam().height));
    }
};

// A later opening waits with the loading widget, then brings the list in; a refresh and an automatic choice
// that finds nothing online each bring a new list. Each time the heading shows.
TEST_P(ServerListHeadingTest, TheListShowsItsHeadingAfterEveryOpeningAndReload) {
    providers.serverListFlags().serversLoadedOnce = true;
    const ordered_json servers = manyServers(GetParam().rows);
    testsupport::HttpResponse late = jsonReply({{"result", "success"}, {"confs", servers}});
    late.delay = 300ms;
    backend.enqueueFor(QStringLiteral("getWServers"), late);
    zelvan::ServerLocationState* state = show();
    ASSERT_NE(state, nullptr);
    // Resized after loading, so the layout is recomputed for the parameter's size.
    qml.window()->resize(GetParam().width, GetParam().height);
    ASSERT_TRUE(spinUntil([&] { return state->view() == View::online; }, 60s));
    expectHeadingShown("opening");

    // Scrolled down to the last rows, a reload (the refresh button's) shows the list from its top again.
    answerWithServers(servers);
    // Scrolls to the last rows first, so the reload has to bring the list back to its top.
    QMetaObject::invokeMethod(child(QStringLiteral("serverList")), "positionViewAtEnd");
    state->refresh();
    // Waits for the refresh to actually begin before waiting for it to end.
    ASSERT_TRUE(spinUntil([&] { return !state->listReady(); }));
    ASSERT_TRUE(spinUntil([&] { return state->listReady(); }, 60s));
    expectHeadingShown("refresh");

    // None of the rows is the account's own: the choice ends at once and the list comes back.
    answerWithServers(servers);
    click("autoSelectButton");
    // The choosing state is set synchronously by the click.
    ASSERT_TRUE(state->autoSelecting());
    ASSERT_TRUE(spinUntil([&] { return !state->autoSelecting(); }, 60s));
    ASSERT_EQ(state->view(), View::online);
    expectHeadingShown("choice");
}

// Two window sizes, each with a short list (12 rows) and a long one (3000 rows).
INSTANTIATE_TEST_SUITE_P(Sizes, ServerListHeadingTest,
                         testing::Values(WindowSize{450, 650, 12}, WindowSize{500, 700, 12},
                                         WindowSize{450, 650, 3000}, WindowSize{500, 700, 3000}),
                         [](const testing::TestParamInfo<WindowSize>& size) {
                             // Builds names such as "450x650_12rows", because gtest parameter
                             // names must be plain identifiers.
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height) +
                                    "_" + std::to_string(size.param.rows) + "rows";
                         });

} // namespace
