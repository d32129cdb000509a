/*
 * Exercises the client's root view through QmlHarness. The FrameView fixture loads the root with
 * an AppContext, a FrameController and an AppLifecycle that is wired to a QuickWindowManager and
 * to an exit that records its code; it then moves the stack to the home screen and attaches a
 * ScreenState. Tests emit that state's signals (toasts, the loading overlay, navigation) and check
 * what the window shows, often waiting with spinUntil because layout and transitions finish on
 * later turns of the event loop. Parameterized fixtures repeat layout checks across window sizes
 * and across what can cover the home screen; QuietRoot adds a message handler, and RootFirstScreen
 * builds its own root without the fixture.
 */
#include "app/app_context.h"
#include "app/app_lifecycle.h"
#include "app/frame_controller.h"
#include "app/screen_state.h"
#include "fake_programs.h"
#include "isolated_engine.h"
#include "platform/process_exit.h"
#include "platform/quick_window_manager.h"
#include "qml_harness.h"
#include "recording_settings.h"
#include "run_task.h"

#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <ostream>
#include <tuple>

// Failure messages and test names show a window size as its width and height.
void PrintTo(const QSize& size, std::ostream* os) {
    *os << size.width() << "x" << size.height();
}

namespace {

using namespace std::chrono_literals;
using testsupport::QmlHarness;
using zelvan::FrameController;
using zelvan::ScreenState;
using zelvan::ToastStyle;

// Keeps every exit code instead of ending the process, so a test can check that the quit sequence
// asked for exit 0 exactly once.
class RecordingExit final : public zelvan::ProcessExit {
public:
    void exit(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// Names a size case for GoogleTest, e.g. QSize(450, 650) becomes "450x650".
std::string sizeName(const ::testing::TestParamInfo<QSize>& info) {
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

// An item's own box in window coordinates, so that items with different parents can be compared.
QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}
/// The root on a home screen, with a screen state attached whose requests the tests send, and the
/// application's lifecycle on the root's window.
class FrameView : public ::testing::Test {
protected:
    // No backend notice over the home screen.
    FrameView() { settings.preset(QStringLiteral("not_status"), QStringLiteral("deactive")); }

    // FrameController is built signed out, which opens the login page first. SetUp therefore
    // replaces it with the home screen and waits until that screen exists and the stack's
    // transition has ended. The screen state is attached only after that, so the tests' requests
    // reach a settled home screen.
    void SetUp() override {
        window = qml.loadRoot(&context, &frame);
        ASSERT_NE(window, nullptr);
        // The window manager needs the root's window, which exists only after loadRoot.
        windowManager.setWindow(window);
        lifecycle.setTimings({50ms, 5s});
        emit frame.replaceScreen("HomeScreen");
        QQuickItem* stack = QmlHarness::find(window, "screenStack");
        ASSERT_TRUE(testsupport::spinUntil([&] {
            return QmlHarness::find(window, "homeScreen") != nullptr && !stack->property("busy").toBool();
        }));
        frame.attach(&screen);
    }

    // Looks the toast up afresh on each call because toasts appear and vanish as they come and go.
    // The first toast with that text is returned.
    QQuickItem* toastWithText(const QString& text) {
        for (QQuickItem* toast : QmlHarness::findAll(window->contentItem(), "toast")) {
            if (toast->property("text").toString() == text)
                return toast;
        }
        return nullptr;
    }

    /// A toast's own colour at its end edge, as the window shows it: the toast lies above whatever covers
    /// the screen there.
    bool drawnOnTop(QQuickItem* toast) {
        // Samples a point 5 px in from the toast's right edge, at its vertical middle, and accepts
        // each channel within 15 of the toast's color property. For example, a colour of (200, 40,
        // 40) matches a pixel of (210, 45, 35).
        const QRectF box = sceneRect(toast);
        const QImage shown = window->grabWindow();
        const QColor pixel = shown.pixelColor(QPointF(box.right() - 5, box.center().y()).toPoint());
        const QColor own = toast->property("color").value<QColor>();
        return std::abs(pixel.red() - own.red()) < 16 && std::abs(pixel.green() - own.green()) < 16 &&
               std::abs(pixel.blue() - own.blue()) < 16;
    }

    // Members are built in declaration order. The lifecycle takes pointers to the window manager,
    // frame and exit, and the context takes pointers to settings, frame and lifecycle, so each is
    // declared after what it uses. qml is declared after all of them, so at teardown the views are
    // destroyed before the objects they refer to.
    testsupport::FakePrograms programs;
    RecordingExit exit;
    zelvan::QuickWindowManager windowManager;
    FrameController frame{false, 150ms};
    zelvan::AppLifecycle lifecycle{&windowManager, nullptr, &frame, &exit,
                                   testsupport::engineOn(programs, std::chrono::seconds(1))};
    testsupport::RecordingSettings settings;
    zelvan::AppContext context{{.settings = &settings.settings(), .frame = &frame, .lifecycle = &lifecycle}};
    ScreenState screen;
    QmlHarness qml;
    QQuickWindow* window = nullptr;

    // Popups are QObjects, not items, so they are found with findChild. Popup's opened property
    // turns true only once the enter transition has finished, so the wait covers that transition.
    void openPopup(const char* name) {
        QObject* popup = window->findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_NE(popup, nullptr) << name;
        QMetaObject::invokeMethod(popup, "open");
        ASSERT_TRUE(testsupport::spinUntil([&] { return popup->property("opened").toBool(); })) << name;
    }
};

TEST_F(FrameView, ToastsShowAtTheTopAndLeaveAfterTheirTime) {
    emit screen.toastRequested(ToastStyle::error, "نام کاربری یا رمز عبور اشتباه است");
    emit screen.toastRequested(ToastStyle::success, "ورود موفق");
    QQuickItem* first = toastWithText("نام کاربری یا رمز عبور اشتباه است");
    QQuickItem* second = toastWithText("ورود موفق");
    // Both pointers are refreshed on every try, so after the wait they name the toasts that
    // satisfied the check.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        first = toastWithText("نام کاربری یا رمز عبور اشتباه است");
        second = toastWithText("ورود موفق");
        // Stacked one below the other once the column has laid them out.
        return first && second && first->mapToScene({0, 0}).y() < second->mapToScene({0, 0}).y();
    }));
    // The toast must sit in the top quarter: in the 650 px window, the first toast must start
    // above 162.5 px.
    EXPECT_LT(first->mapToScene({0, 0}).y(), window->height() / 4.0) << "toasts sit at the top";
    qml.snapshot("frame-toasts");
    EXPECT_NE(first->property("color"), second->property("color")) << "styles look different";
    // Waits up to 60 s for the toast to leave on its own timer, because the test never removes it.
    EXPECT_TRUE(testsupport::spinUntil([&] { return !toastWithText("ورود موفق"); }, 60s));
}

// The mask's visibility follows the request at once, so no wait is needed after each emit. A click
// on the mask must leave both the mask and the frame's loading flag set.
TEST_F(FrameView, LoadingOverlayIsNotDismissedByATap) {
    QQuickItem* mask = QmlHarness::find(window, "loadingMask");
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->isVisible());
    emit screen.loadingOverlayRequested(true);
    EXPECT_TRUE(mask->isVisible());
    qml.snapshot("frame-loading-overlay");
    qml.click(mask);
    // Gives the click time to take effect before checking that the mask stayed.
    QTest::qWait(50);
    EXPECT_TRUE(mask->isVisible());
    EXPECT_TRUE(frame.loadingShown());
    emit screen.loadingOverlayRequested(false);
    EXPECT_FALSE(mask->isVisible());
}

TEST_F(FrameView, OverlayToastShowsInTheMiddleForItsDuration) {
    QQuickItem* box = QmlHarness::find(window, "overlayToast");
    ASSERT_NE(box, nullptr);
    // The overlay is visible at once and hides itself after the given duration of 600. Its centre
    // must lie within 1 px of the window's, e.g. (225, 325) in a 450 by 650 window.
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
    // Depths are compared with the depth at the start rather than with fixed numbers, and one
    // processEvents call follows each request to let it land.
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
    // Waits until the pushed screen has raised the depth to 2 before asking for the replacement.
    emit screen.pushRequested("NewsScreen");
    ASSERT_TRUE(testsupport::spinUntil([&] { return stack->property("depth").toInt() == 2; }));
    emit screen.replaceRequested("LoginPage");
    // After the replacement the stack must hold only the login page, at depth 1, and its
    // transition must have ended.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return stack->property("depth").toInt() == 1 && !stack->property("busy").toBool(); }));
    auto* current = stack->property("currentItem").value<QQuickItem*>();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->objectName(), QStringLiteral("loginPage"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return QmlHarness::find(window, "homeScreen") == nullptr; }))
        << "the home screen underneath has gone with its timers and listeners";
}

// What may cover the home screen: its drawer, a confirmation, the loading overlay.
enum class Cover { drawer, signOutConfirmation, closeConfirmation, loadingOverlay };

// Runs one test for each pairing of cover and window size: four covers by two sizes, eight cases
// in all.
class ToastLayers : public FrameView, public ::testing::WithParamInterface<std::tuple<Cover, QSize>> {
protected:
    // Each popup case returns once its popup reports opened, so the toast is asked for over a
    // cover that is already in place. The loading overlay is shown by request instead.
    void cover(Cover what) {
        switch (what) {
        case Cover::drawer:
            openPopup("homeDrawer");
            return;
        case Cover::signOutConfirmation: // asked from the drawer, which stays open beneath
            openPopup("homeDrawer");
            openPopup("signOutDialog");
            return;
        case Cover::closeConfirmation:
            openPopup("closeDialog");
            return;
        case Cover::loadingOverlay:
            emit screen.loadingOverlayRequested(true);
            return;
        }
    }
};

// Gives the text used in test names and messages. Any value outside the listed cases also comes
// out as "loadingOverlay".
const char* nameOf(Cover what) {
    switch (what) {
    case Cover::drawer:
        return "drawer";
    case Cover::signOutConfirmation:
        return "signOutConfirmation";
    case Cover::closeConfirmation:
        return "closeConfirmation";
    case Cover::loadingOverlay:
        break;
    }
    return "loadingOverlay";
}

// Lets GoogleTest print a cover by its name in failure messages.
void PrintTo(Cover what, std::ostream* os) {
    *os << nameOf(what);
}

TEST_P(ToastLayers, AToastShowsAtTheTopAboveWhatCoversTheScreen) {
    const auto [what, size] = GetParam();
    window->resize(size);
    QmlHarness::find(window, "toastHost")->setProperty("durationMs", 60000); // long enough to look at
    cover(what);
    emit screen.toastRequested(ToastStyle::error, "خطا در برقراری ارتباط با سرور.");
    QQuickItem* toast = nullptr;
    ASSERT_TRUE(testsupport::spinUntil([&] {
        toast = toastWithText("خطا در برقراری ارتباط با سرور.");
        // A visible toast of width 0 has not been laid out yet, so its box would prove nothing.
        return toast && toast->isVisible() && toast->width() > 0;
    }));
    const QRectF box = sceneRect(toast);
    // The toast's whole box must lie in the top quarter of the window: at 500 by 700, that is
    // inside (0, 0, 500, 175).
    EXPECT_TRUE(QRectF(0, 0, window->width(), window->height() / 4.0).contains(box))
        << "at the top of the window, whole";
    // The check is retried because a grab may show a frame from before the toast was painted over
    // the cover.
    EXPECT_TRUE(testsupport::spinUntil([&] { return drawnOnTop(toast); })) << "the toast is drawn under the cover";
    qml.snapshot(QStringLiteral("toast-over-%1-%2x%3")
                     .arg(QLatin1String(nameOf(what)))
                     .arg(size.width())
                     .arg(size.height()));
}

// Names each case as the cover, an underscore and the size, e.g. "drawer_450x650".
INSTANTIATE_TEST_SUITE_P(Covers, ToastLayers,
                         ::testing::Combine(::testing::Values(Cover::drawer, Cover::signOutConfirmation,
                                                              Cover::closeConfirmation, Cover::loadingOverlay),
                                            ::testing::Values(QSize(450, 650), QSize(500, 700))),
                         [](const ::testing::TestParamInfo<std::tuple<Cover, QSize>>& info) {
                             const QSize size = std::get<1>(info.param);
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    std::to_string(size.width()) + "x" + std::to_string(size.height());
                         });

TEST_F(FrameView, AToastLetsClicksThroughToWhatLiesBelow) {
    QmlHarness::find(window, "toastHost")->setProperty("durationMs", 60000);
    emit screen.toastRequested(ToastStyle::info, "نسخه برنامه شما بروز است.");
    QQuickItem* toast = nullptr;
    ASSERT_TRUE(testsupport::spinUntil([&] {
        toast = toastWithText("نسخه برنامه شما بروز است.");
        return toast && toast->width() > 0;
    }));
    // The layout places the toast over the menu button. A click at the button's centre, which lies
    // inside the toast, must still open the drawer, and a Drawer's position of 1.0 means fully
    // open.
    QQuickItem* menu = QmlHarness::find(window, "drawerButton");
    ASSERT_NE(menu, nullptr);
    const QPointF press = sceneRect(menu).center();
    ASSERT_TRUE(sceneRect(toast).contains(press)) << "the toast lies over the menu button";
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, press.toPoint());
    QObject* drawer = window->findChild<QObject*>(QStringLiteral("homeDrawer"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return drawer->property("position").toReal() == 1.0; }));
}

// Repeats the wheel test at each window size the app may take.
class DrawerWheel : public FrameView, public ::testing::WithParamInterface<QSize> {};

// At every size the window may take, the drawer's last entries lie below the window's edge: a desktop user
// reaches them with the mouse wheel over the list, whatever lies on the window's overlay beside the drawer.
TEST_P(DrawerWheel, BringsTheCloseEntryAndTheVersionLineIntoView) {
    window->resize(GetParam());
    openPopup("homeDrawer");
    QQuickItem* list = QmlHarness::find(window, "drawerList");
    QQuickItem* close = QmlHarness::find(window, "closeEntry");
    QQuickItem* version = QmlHarness::find(window, "drawerVersionLine");
    ASSERT_TRUE(list && close && version);
    // An item counts as shown when it lies wholly in the part of the list that is inside the
    // window.
    auto shown = [&](QQuickItem* item) {
        return sceneRect(list)
            .intersected(QRectF(0, 0, window->width(), window->height()))
            .contains(sceneRect(item));
    };
    const QPointF over = sceneRect(list).center();
    QElapsedTimer clock;
    clock.start();
    // Sends at most 40 notches of -120, each one standard wheel step, where a negative y scrolls
    // the list towards its end. The loop stops as soon as both items are shown.
    for (int notch = 0; notch < 40 && !(shown(close) && shown(version)); ++notch) {
        QWheelEvent wheel(over, window->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        wheel.setTimestamp(static_cast<quint64>(clock.elapsed())); // a wheel's speed comes from its events' times
        QCoreApplication::sendEvent(window, &wheel);
        // Waiting for the list to stop between notches keeps each wheel event from landing on a
        // list that is still moving.
        ASSERT_TRUE(testsupport::spinUntil([&] { return !list->property("moving").toBool(); }));
    }
    EXPECT_TRUE(shown(close)) << "\"بستن برنامه\" out of reach";
    EXPECT_TRUE(shown(version)) << "the version line out of reach";
    qml.snapshot(QStringLiteral("drawer-wheeled-%1x%2").arg(GetParam().width()).arg(GetParam().height()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DrawerWheel,
                         ::testing::Values(QSize(450, 650), QSize(450, 700), QSize(500, 650), QSize(500, 700)),
                         sizeName);

class CloseConfirmation : public FrameView, public ::testing::WithParamInterface<QSize> {};

// The window's close button asks first. The question wraps inside its box, "خیر" stands right of "بله", and
// "بله" starts the quit sequence once, however often it is pressed while the dialog stays on screen.
TEST_P(CloseConfirmation, WrapsItsQuestionAndQuitsOnce) {
    window->resize(GetParam());
    // The close request is simulated only once the window manager reports that closing is
    // prevented.
    ASSERT_TRUE(testsupport::spinUntil([&] { return windowManager.isPreventClose(); }));
    lifecycle.onWindowClose();
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("closeDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(testsupport::spinUntil([&] { return dialog->property("opened").toBool(); }));
    QTest::qWait(100); // the dialog's layout settles before its button is clicked

    // The dialog's background is the drawn box that the question must fit inside, and the box must
    // fit inside the window.
    auto* box = dialog->property("background").value<QQuickItem*>();
    QQuickItem* question = QmlHarness::find(window, "closeQuestion");
    ASSERT_TRUE(box && question);
    EXPECT_TRUE(sceneRect(box).contains(sceneRect(question)))
        << "question " << sceneRect(question).right() << " past the box's " << sceneRect(box).right();
    EXPECT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(sceneRect(box)));
    QQuickItem* no = QmlHarness::find(window, "closeNoButton");
    QQuickItem* yes = QmlHarness::find(window, "closeYesButton");
    ASSERT_TRUE(no && yes);
    EXPECT_GT(sceneRect(no).center().x(), sceneRect(yes).center().x()) << "read right to left: خیر first";
    qml.snapshot(QStringLiteral("close-confirmation-%1x%2").arg(GetParam().width()).arg(GetParam().height()));

    // "خیر" keeps the window; the next close request asks again, and that opening answers "بله" anew.
    qml.click(no);
    // Both the lifecycle's flag and the dialog's own visibility must drop before the next request,
    // so that request opens the dialog anew.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !lifecycle.closeDialogShown(); }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return !dialog->property("visible").toBool(); }));
    lifecycle.onWindowClose();
    ASSERT_TRUE(testsupport::spinUntil([&] { return dialog->property("opened").toBool(); }));
    QTest::qWait(100);

    int quits = 0;
    // Counts the quitting signal; the connection's context is the lifecycle, a fixture member that
    // outlives the test body.
    QObject::connect(&lifecycle, &zelvan::AppLifecycle::quitting, &lifecycle, [&] { ++quits; });
    // Two clicks while the dialog is still on screen must start the quit sequence only once.
    qml.click(yes);
    qml.click(yes);
    // Waits up to 30 s for the recording exit to receive a code.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !exit.codes.empty(); }, 30s));
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(exit.codes, std::vector<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Sizes, CloseConfirmation, ::testing::Values(QSize(450, 650), QSize(500, 700)), sizeName);

/// Collects the warnings that the client's own views write while a test runs.
class QuietRoot : public FrameView {
protected:
    // The handler is installed before FrameView::SetUp, so warnings raised while the root loads
    // are caught too. A QtMessageHandler is a plain function pointer, so the lambda cannot
    // capture, and the warnings live in a static vector that is cleared for each test. Messages
    // that do not mention the view resources are dropped, not printed.
    void SetUp() override {
        viewWarnings().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            if (message.contains(QStringLiteral("qrc:/qt/qml/Zelvan/")))
                viewWarnings().push_back(message.toStdString());
        });
        FrameView::SetUp();
    }
    // Puts back the handler that was active before this test.
    void TearDown() override { qInstallMessageHandler(m_previous); }
    static std::vector<std::string>& viewWarnings() {
        static std::vector<std::string> warnings;
        return warnings;
    }

private:
    // The handler that was in place before SetUp; it stays null until SetUp runs.
    QtMessageHandler m_previous = nullptr;
};

// The drawer is opened first because the sign-out confirmation is asked from it. Each dialog is
// opened, closed and awaited hidden before the next, and no warning from the views may appear
// along the way.
TEST_F(QuietRoot, TheRootAndItsConfirmationsOpenWithoutWarnings) {
    openPopup("homeDrawer");
    for (const char* name : {"closeDialog", "signOutDialog", "closeAppDialog"}) {
        openPopup(name);
        QObject* dialog = window->findChild<QObject*>(QString::fromLatin1(name));
        QMetaObject::invokeMethod(dialog, "close");
        ASSERT_TRUE(testsupport::spinUntil([&] { return !dialog->property("visible").toBool(); })) << name;
    }
    EXPECT_EQ(viewWarnings(), std::vector<std::string>{});
}

TEST_F(FrameView, SizingFollowsTheWindowAgainst400) {
    // The short wait after the resize lets the new size reach the root before the factors are
    // read.
    window->resize(500, 700);
    QTest::qWait(20);
    // Sizing is a singleton of the Zelvan.Client module, looked up in this engine by its
    // registered type id.
    QObject* sizing = qml.engine().singletonInstance<QObject*>(qmlTypeId("Zelvan.Client", 1, 0, "Sizing"));
    ASSERT_NE(sizing, nullptr);
    // Both factors divide by 400: 500 / 400 = 1.25 and 700 / 400 = 1.75.
    EXPECT_DOUBLE_EQ(sizing->property("widthFactor").toDouble(), 500.0 / 400.0);
    EXPECT_DOUBLE_EQ(sizing->property("heightFactor").toDouble(), 700.0 / 400.0);
}

} // namespace

namespace {

// The stored sign-in flag and the objectName of the screen expected to open first.
struct FirstScreenCase {
    bool signedIn;
    const char* screenObjectName;
    friend void PrintTo(const FirstScreenCase& c, std::ostream* os) { *os << c.screenObjectName; }
};

class RootFirstScreen : public ::testing::TestWithParam<FirstScreenCase> {};

// Builds its own root, with only settings in the context and no lifecycle. Signed out opens
// loginPage and signed in opens splashScreen, each as the single screen on the stack.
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
