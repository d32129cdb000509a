#include "app/app_context.h"
#include "app/frame_controller.h"
#include "app/screen_state.h"
#include "qml_harness.h"
#include "recording_settings.h"
#include "run_task.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace std::chrono_literals;
using testsupport::QmlHarness;
using zelvan::FrameController;
using zelvan::ScreenState;
using zelvan::ToastStyle;

/// The root on a home screen, with a screen state attached whose requests the tests send.
class FrameView : public ::testing::Test {
protected:
    void SetUp() override {
        window = qml.loadRoot(&context, &frame);
        ASSERT_NE(window, nullptr);
        emit frame.replaceScreen("HomeScreen");
        QQuickItem* stack = QmlHarness::find(window, "screenStack");
        ASSERT_TRUE(testsupport::spinUntil([&] {
            return QmlHarness::find(window, "homeScreen") != nullptr && !stack->property("busy").toBool();
        }));
        frame.attach(&screen);
    }

    QQuickItem* toastWithText(const QString& text) {
        for (QQuickItem* toast : QmlHarness::findAll(window->contentItem(), "toast")) {
            if (toast->property("text").toString() == text)
                return toast;
        }
        return nullptr;
    }

    testsupport::RecordingSettings settings;
    zelvan::AppContext context{{.settings = &settings.settings()}};
    FrameController frame{false, 150ms};
    ScreenState screen;
    QmlHarness qml;
    QQuickWindow* window = nullptr;
};

TEST_F(FrameView, ToastsShowAtTheTopAndLeaveAfterTheirTime) {
    emit screen.toastRequested(ToastStyle::error, "نام کاربری یا رمز عبور اشتباه است");
    emit screen.toastRequested(ToastStyle::success, "ورود موفق");
    QQuickItem* first = toastWithText("نام کاربری یا رمز عبور اشتباه است");
    QQuickItem* second = toastWithText("ورود موفق");
    ASSERT_TRUE(testsupport::spinUntil([&] {
        first = toastWithText("نام کاربری یا رمز عبور اشتباه است");
        second = toastWithText("ورود موفق");
        // Stacked one below the other once the column has laid them out.
        return first && second && first->mapToScene({0, 0}).y() < second->mapToScene({0, 0}).y();
    }));
    EXPECT_LT(first->mapToScene({0, 0}).y(), window->height() / 4.0) << "toasts sit at the top";
    qml.snapshot("frame-toasts");
    EXPECT_NE(first->property("color"), second->property("color")) << "styles look different";
    EXPECT_TRUE(testsupport::spinUntil([&] { return !toastWithText("ورود موفق"); }, 60s));
}

TEST_F(FrameView, LoadingOverlayIsNotDismissedByATap) {
    QQuickItem* mask = QmlHarness::find(window, "loadingMask");
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->isVisible());
    emit screen.loadingOverlayRequested(true);
    EXPECT_TRUE(mask->isVisible());
    qml.snapshot("frame-loading-overlay");
    qml.click(mask);
    QTest::qWait(50);
    EXPECT_TRUE(mask->isVisible());
    EXPECT_TRUE(frame.loadingShown());
    emit screen.loadingOverlayRequested(false);
    EXPECT_FALSE(mask->isVisible());
}

TEST_F(FrameView, OverlayToastShowsInTheMiddleForItsDuration) {
    QQuickItem* box = QmlHarness::find(window, "overlayToast");
    ASSERT_NE(box, nullptr);
    emit screen.overlayToastRequested("در حال بررسی", 600);
    EXPECT_TRUE(box->isVisible());
    qml.snapshot("frame-overlay-toast");
    const QPointF centre = box->mapToScene({box->width() / 2, box->height() / 2});
    EXPECT_NEAR(centre.x(), window->width() / 2.0, 1.0);
    EXPECT_NEAR(centre.y(), window->height() / 2.0, 1.0);
    EXPECT_TRUE(testsupport::spinUntil([&] { return !box->isVisible(); }, 60s));
}

TEST_F(FrameView, NavigationReplacesAndPushesScreensByName) {
    QQuickItem* stack = QmlHarness::find(window, "screenStack");
    ASSERT_NE(stack, nullptr);
    const int depth = stack->property("depth").toInt();
    emit screen.pushRequested("HomeScreen");
    EXPECT_EQ(stack->property("depth").toInt(), depth) << "a screen is brought in at the next turn of the loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->property("depth").toInt(), depth + 1);
    emit screen.popRequested();
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->property("depth").toInt(), depth);
    emit screen.popRequested(); // never below the first screen
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->property("depth").toInt(), depth);
    emit screen.replaceRequested("HomeScreen");
    QCoreApplication::processEvents();
    EXPECT_EQ(stack->property("depth").toInt(), depth);
}

TEST_F(FrameView, AReplacementTakesTheWholeStack) {
    // A sign-out or a removed account while the server list or the news lies over the home screen.
    QQuickItem* stack = QmlHarness::find(window, "screenStack");
    ASSERT_NE(stack, nullptr);
    emit screen.pushRequested("NewsScreen");
    ASSERT_TRUE(testsupport::spinUntil([&] { return stack->property("depth").toInt() == 2; }));
    emit screen.replaceRequested("LoginPage");
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); }));
    auto* current = stack->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->objectName(), QStringLiteral("loginPage"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return QmlHarness::find(window, "homeScreen") == nullptr; }))
        << "the home screen underneath has gone with its timers and listeners";
}

TEST_F(FrameView, SizingFollowsTheWindowAgainst400) {
    window->resize(500, 700);
    QTest::qWait(20);
    QObject* sizing = qml.engine().singletonInstance<QObject*>(qmlTypeId("Zelvan.Client", 1, 0, "Sizing"));
    ASSERT_NE(sizing, nullptr);
    EXPECT_DOUBLE_EQ(sizing->property("widthFactor").toDouble(), 500.0 / 400.0);
    EXPECT_DOUBLE_EQ(sizing->property("heightFactor").toDouble(), 700.0 / 400.0);
}

} // namespace

namespace {

struct FirstScreenCase {
    bool signedIn;
    const char* screenObjectName;
    friend void PrintTo(const FirstScreenCase& c, std::ostream* os) { *os << c.screenObjectName; }
};

class RootFirstScreen : public ::testing::TestWithParam<FirstScreenCase> {};

TEST_P(RootFirstScreen, IsOpenedFromTheStoredSignInFlag) {
    testsupport::RecordingSettings settings;
    zelvan::AppContext context({.settings = &settings.settings()});
    FrameController frame(GetParam().signedIn, 150ms);
    QmlHarness qml;
    QQuickWindow* window = qml.loadRoot(&context, &frame);
    ASSERT_NE(window, nullptr);
    QQuickItem* stack = QmlHarness::find(window, "screenStack");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->property("depth").toInt(), 1);
    auto* current = stack->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->objectName(), GetParam().screenObjectName);
}

INSTANTIATE_TEST_SUITE_P(SignIn, RootFirstScreen,
                         ::testing::Values(FirstScreenCase{false, "loginPage"},
                                           FirstScreenCase{true, "splashScreen"}));

} // namespace
