/*
 * Tests QuickWindowManager against real QQuickWindows: preparing a window the manager holds,
 * starting preparation before any window is set, and intercepting close so the window stays shown
 * and registered listeners are told. Coroutine tasks are driven to the end with runTask, and the
 * event loop is spun with spinUntil or spinFor while waiting for effects.
 */
#include "app/window_preparation.h"
#include "platform/quick_window_manager.h"
#include "run_task.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace zelvan;

// Records each window event name and counts closes, so a test can check what the manager delivered
// and how often.
struct RecordingListener final : WindowListener {
    QStringList events;
    int closes = 0;
    void onWindowEvent(const QString& name) override { events << name; }
    void onWindowClose() override { ++closes; }
};

TEST(QuickWindowManager, PreparedWindowIsSizedBoundedShownAndNotMaximizable) {
    QuickWindowManager manager;
    QQuickWindow window;
    // The window starts at 900x900, outside the bounds checked below, so the 450x650 result shows
    // that preparation resized it.
    window.resize(900, 900);
    manager.setWindow(&window);
    testsupport::runTask(prepareWindow(manager));
    // Showing can take effect only after events are processed, so the loop is spun until the
    // window is visible.
    ASSERT_TRUE(testsupport::spinUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(window.size(), QSize(450, 650));
    EXPECT_EQ(window.minimumSize(), QSize(450, 650));
    EXPECT_EQ(window.maximumSize(), QSize(500, 700));
    EXPECT_FALSE(window.flags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window.flags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window.flags() & Qt::FramelessWindowHint) << "a normal title bar";
}

TEST(QuickWindowManager, PreparationWaitsForTheWindow) {
    QuickWindowManager manager;
    bool prepared = false;
    // Takes manager and flag as parameters rather than captures, so the coroutine frame holds them
    // and nothing depends on the immediately invoked lambda object, which is gone once it returns.
    auto preparation = [](QuickWindowManager& m, bool& done) -> QCoro::Task<void> {
        co_await prepareWindow(m);
        done = true;
    }(manager, prepared);
    // Gives the coroutine 20 ms of event processing with no window set; prepared staying false
    // shows preparation is still waiting.
    testsupport::spinFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(prepared);
    QQuickWindow window;
    manager.setWindow(&window);
    testsupport::runTask(std::move(preparation));
    EXPECT_TRUE(prepared);
}

TEST(QuickWindowManager, CloseInterceptionKeepsTheWindowAndTellsTheListeners) {
    QuickWindowManager manager;
    QQuickWindow window;
    manager.setWindow(&window);
    window.show();
    RecordingListener listener;
    manager.addListener(&listener);

    manager.setPreventClose(true);
    EXPECT_TRUE(manager.isPreventClose());
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(listener.closes, 1);

    // The listener is removed before the second close, so its close count must stay at 1.
    manager.removeListener(&listener);
    manager.setPreventClose(false);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(listener.closes, 1) << "removed listeners hear nothing";
}

} // namespace
