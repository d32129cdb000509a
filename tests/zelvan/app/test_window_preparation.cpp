/*
 * Tests prepareWindow's sequence of calls on a WindowManager that only records them. The window
 * first waits until it is ready to show. It then leaves full screen, maximized and minimized in
 * that order, but only for the states that are set. After that it fixes the size limits and title
 * bar, turns resizing on and maximizing off, and finally shows and focuses. The whole sequence is
 * compared as one ordered list of strings.
 */
#include "app/window_preparation.h"
#include "platform/window_manager.h"
#include "run_task.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace zelvan;

// Formats a size as width x height, for example 450x650, to match the strings in the expected
// lists.
QString sizeText(QSize s) {
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

/// Records every call in order; the window starts in the states the test gives it.
class RecordingWindowManager final : public WindowManager {
public:
    // The three state flags are what the is* queries report. The setters only record a call and
    // never change these flags.
    QStringList calls;
    bool fullScreen = false;
    bool maximized = false;
    bool minimized = false;

    // Recorded like every other call. Neither expected list contains it, so a prepareWindow that
    // called it would fail both tests.
    QCoro::Task<void> ensureInitialized() override {
        calls << "ensureInitialized";
        co_return;
    }
    QCoro::Task<void> waitUntilReadyToShow() override {
        calls << "waitUntilReadyToShow";
        co_return;
    }
    bool isFullScreen() const override { return fullScreen; }
    void setFullScreen(bool value) override { calls << QStringLiteral("setFullScreen(%1)").arg(value); }
    bool isMaximized() const override { return maximized; }
    void unmaximize() override { calls << "unmaximize"; }
    bool isMinimized() const override { return minimized; }
    void restore() override { calls << "restore"; }
    void setSize(QSize s) override { calls << "setSize(" + sizeText(s) + ")"; }
    void setMinimumSize(QSize s) override { calls << "setMinimumSize(" + sizeText(s) + ")"; }
    void setMaximumSize(QSize s) override { calls << "setMaximumSize(" + sizeText(s) + ")"; }
    void setTitleBarStyle(TitleBarStyle style, bool buttons) override {
        calls << QStringLiteral("setTitleBarStyle(%1,%2)")
                     .arg(style == TitleBarStyle::normal ? "normal" : "hidden")
                     .arg(buttons);
    }
    void setResizable(bool value) override { calls << QStringLiteral("setResizable(%1)").arg(value); }
    void setMaximizable(bool value) override { calls << QStringLiteral("setMaximizable(%1)").arg(value); }
    void setTitle(const QString& title) override { calls << "setTitle(" + title + ")"; }
    void show() override { calls << "show"; }
    void focus() override { calls << "focus"; }
    void setPreventClose(bool value) override { calls << QStringLiteral("setPreventClose(%1)").arg(value); }
    // Always false, and neither the title nor close prevention shows up in the expected calls.
    bool isPreventClose() const override { return false; }
    // Listeners are accepted and ignored; only the calls list is inspected.
    void addListener(WindowListener*) override {}
    void removeListener(WindowListener*) override {}
};

// The shared tail of both sequences. Size and minimum size are 450x650 and the maximum is 500x700.
// The title bar is normal with the flag off (0). Resizing is allowed (1) and maximizing is not
// (0). Only then come show and focus.
const QStringList kSizingAndReady = {"setSize(450x650)",
                                     "setMinimumSize(450x650)",
                                     "setMaximumSize(500x700)",
                                     "setTitleBarStyle(normal,0)",
                                     "setResizable(1)",
                                     "setMaximizable(0)",
                                     "show",
                                     "focus"};

// With all three states set, each state is undone once, after the ready-to-show wait, in the order
// full screen, maximize, restore.
TEST(WindowPreparation, LeavesEveryOddStateThenSizesAndShows) {
    RecordingWindowManager window;
    window.fullScreen = window.maximized = window.minimized = true;
    testsupport::runTask(prepareWindow(window));
    // The short spin lets any call posted to the event loop arrive before the list is compared.
    testsupport::spinFor(std::chrono::milliseconds(10));
    QStringList expected = {"waitUntilReadyToShow", "setFullScreen(0)", "unmaximize", "restore"};
    expected += kSizingAndReady;
    EXPECT_EQ(window.calls, expected);
}

// No state is set, so nothing is undone and the ready-to-show wait leads straight into the fixed
// tail.
TEST(WindowPreparation, TouchesNoStateThatIsNotSetAndNeverTheTitleOrCloseButton) {
    RecordingWindowManager window;
    testsupport::runTask(prepareWindow(window));
    testsupport::spinFor(std::chrono::milliseconds(10));
    QStringList expected = {"waitUntilReadyToShow"};
    expected += kSizingAndReady;
    EXPECT_EQ(window.calls, expected);
}

} // namespace
