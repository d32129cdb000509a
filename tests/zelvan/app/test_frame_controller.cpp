/*
 * Tests FrameController as the root that relays a ScreenState's requests. attach connects a
 * screen's signals to the controller. Toasts reach the controller with their style turned into a
 * name, and navigation reaches it only on a later pass of the event loop. The loading overlay
 * signals only when its state actually changes. The first screen is chosen from a constructor
 * flag, and a ScreenState keeps the first context it is given.
 */
#include "app/app_context.h"
#include "app/frame_controller.h"
#include "app/screen_state.h"
#include "recording_settings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using zelvan::FrameController;
using zelvan::ScreenState;
using zelvan::ToastStyle;

// The constructor flag alone picks the first screen: true gives SplashScreen and false gives
// LoginPage.
TEST(FirstScreen, ChosenFromTheStoredSignInFlag) {
    EXPECT_EQ(FrameController(true).firstScreen(), "SplashScreen");
    EXPECT_EQ(FrameController(false).firstScreen(), "LoginPage");
}

struct ToastCase {
    ToastStyle style;
    const char* name;
};

// Every test gets a fresh controller built with false and a screen attached in SetUp, so each
// screen signal emitted in a test reaches this controller.
class ScreenRequests : public ::testing::Test {
protected:
    void SetUp() override { frame.attach(&screen); }
    FrameController frame{false};
    ScreenState screen;
};

// Each toastShown carries the style name as its first argument and the unchanged text as its
// second. The four signals are checked in the order they were emitted.
TEST_F(ScreenRequests, ToastsReachTheRootWithTheirStyleName) {
    QSignalSpy toasts(&frame, &FrameController::toastShown);
    const ToastCase cases[] = {{ToastStyle::success, "success"},
                               {ToastStyle::info, "info"},
                               {ToastStyle::warning, "warning"},
                               {ToastStyle::error, "error"}};
    for (const auto& c : cases)
        emit screen.toastRequested(c.style, QStringLiteral("متن %1").arg(c.name));
    ASSERT_EQ(toasts.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(toasts.at(i).at(0).toString(), cases[i].name);
        EXPECT_EQ(toasts.at(i).at(1).toString(), QStringLiteral("متن %1").arg(cases[i].name));
    }
}

// No navigation signal fires while the screen's emit is still running. A single processEvents call
// then delivers all three, each once and with its screen name.
TEST_F(ScreenRequests, NavigationReachesTheRootByScreenNameAtTheNextTurnOfTheLoop) {
    QSignalSpy replaced(&frame, &FrameController::replaceScreen);
    QSignalSpy pushed(&frame, &FrameController::pushScreen);
    QSignalSpy popped(&frame, &FrameController::popScreen);
    emit screen.replaceRequested("HomeScreen");
    emit screen.pushRequested("ServerListScreen");
    emit screen.popRequested();
    EXPECT_EQ(replaced.size() + pushed.size() + popped.size(), 0) << "nothing happens inside the asking handler";
    QCoreApplication::processEvents();
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(replaced.at(0).at(0).toString(), "HomeScreen");
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed.at(0).at(0).toString(), "ServerListScreen");
    EXPECT_EQ(popped.size(), 1);
}

// The requests are true, true, then false, which give exactly two change signals because the
// repeated true changes nothing. The overlay toast passes its duration, 2000, through as its
// second argument.
TEST_F(ScreenRequests, LoadingOverlayChangesOnlyWhenItsStateDoes) {
    QSignalSpy changed(&frame, &FrameController::loadingShownChanged);
    QSignalSpy shortToasts(&frame, &FrameController::overlayToastShown);
    emit screen.loadingOverlayRequested(true);
    EXPECT_TRUE(frame.loadingShown());
    emit screen.loadingOverlayRequested(true);
    emit screen.overlayToastRequested("سرور یافت نشد", 2000);
    emit screen.loadingOverlayRequested(false);
    EXPECT_FALSE(frame.loadingShown());
    EXPECT_EQ(changed.size(), 2);
    ASSERT_EQ(shortToasts.size(), 1);
    EXPECT_EQ(shortToasts.at(0).at(1).toInt(), 2000);
}

// Attaching a plain QObject or a null pointer must neither crash nor connect anything. SUCCEED
// only records that the test reached its end.
TEST(ScreenAttach, ObjectsThatAreNoScreenStateAreIgnored) {
    FrameController frame(false);
    QObject other;
    frame.attach(&other);
    frame.attach(nullptr);
    SUCCEED();
}

// Only the first non-null context sticks. The later object and the null are both ignored, so
// contextChanged fires once.
TEST(ScreenContext, IsSetOnceAndNotSwappedAfterwards) {
    testsupport::RecordingSettings settings;
    zelvan::AppContext first({.settings = &settings.settings()});
    zelvan::AppContext second({.settings = &settings.settings()});
    ScreenState screen;
    QSignalSpy changed(&screen, &ScreenState::contextChanged);
    screen.setContext(&first);
    screen.setContext(&second);
    screen.setContext(nullptr);
    EXPECT_EQ(screen.context(), &first);
    EXPECT_EQ(changed.size(), 1);
}

} // namespace
