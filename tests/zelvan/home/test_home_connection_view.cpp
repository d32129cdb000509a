// The home screen's view bound to a connection with traffic, and to none.
#include "app/app_context.h"
#include "app/stale_connection.h"
#include "fake_programs.h"
#include "fake_windows_settings.h"
#include "isolated_engine.h"
#include "pelmora_desktop.h"
#include "providers/state_providers.h"
#include "qml_harness.h"
#include "recording_settings.h"
#include "run_task.h"
#include "store/vpn_class.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Fixture for the home-screen tests. Members are built in declaration order, so engineFolder
// exists before providers uses it, and settings exists before context takes the address of its
// settings. The constructor body runs after all of them, so its presets land in the settings the
// context reads when a test loads the screen.
class HomeView : public ::testing::Test {
protected:
    HomeView() {
        settings.preset(QStringLiteral("status"), QStringLiteral("active"));
        settings.preset(QStringLiteral("days"), QStringLiteral("30"));
        // No backend notice over the screen, unless a test wants one.
        settings.preset(QStringLiteral("not_status"), QStringLiteral("deactive"));
        // The three account flags start true, with the active status and 30 days above. A test
        // that wants a different account changes these before it loads the screen.
        for (const char* flag : {"isGB", "isActive", "isDay"})
            settings.presetFlag(QString::fromLatin1(flag), true);
        zelvan::VPNClass server;
        server.name = "آلمان - فرانکفورت";
        server.link = "vless://id@127.0.0.1:9?type=tcp#x";
        // runTask waits for the stored write to finish, so the server is in settings before any
        // screen reads it; the connected test expects this exact name in serverName.
        testsupport::runTask(settings.settings().setVpnClass(server));
    }

    // Returns the marker string when no item has that name, so an absent item fails the comparison
    // with a readable value instead of dereferencing null.
    QString textOf(QQuickItem* page, const char* name) {
        QQuickItem* item = testsupport::QmlHarness::find(page, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    testsupport::RecordingSettings settings;
    QTemporaryDir engineFolder;
    zelvan::StateProviders providers{testsupport::isolatedEngine(engineFolder)};
    zelvan::AppContext context{zelvan::AppServices{.settings = &settings.settings(), .providers = &providers}};
    testsupport::QmlHarness qml;
};

// The sample gives 65 s, 5 MiB down and 300 KiB up. With 1024-byte units these read 5.0 MB and
// 300.0 KB, and 65 s splits into 0 h, 1 min and 5 s, hence 00:01:05. The sample arrives before the
// screen loads, so the texts come from the held status.
TEST_F(HomeView, ConnectedShowsTheTrafficAndTheConnectedLook) {
    providers.receiveStatus(
        V2rayStatus(std::chrono::seconds(65), ConnectionState::connected, 5 * 1024 * 1024, 300 * 1024, 0, 0));
    settings.presetFlag(QStringLiteral("isConnectWin"), true);
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf(page, "downloadText"), QStringLiteral("5.0 MB"));
    EXPECT_EQ(textOf(page, "uploadText"), QStringLiteral("300.0 KB"));
    EXPECT_EQ(textOf(page, "durationText"), QStringLiteral("00:01:05"));
    EXPECT_EQ(textOf(page, "serverName"), QStringLiteral("آلمان - فرانکفورت"));
    EXPECT_EQ(textOf(page, "accountLine"), QStringLiteral("حساب کاربری شما فعال است"));
    QQuickItem* glow = testsupport::QmlHarness::find(page, QStringLiteral("glow"));
    ASSERT_NE(glow, nullptr);
    // Reaching full opacity within the timeout shows the pulse is running; once the window is
    // hidden, the glow must become invisible.
    ASSERT_TRUE(testsupport::spinUntil([&] { return glow->opacity() == 1.0; }, 30s)) << "the glow pulses";
    qml.snapshot("home-connected");
    qml.window()->hide();
    EXPECT_TRUE(testsupport::spinUntil([&] { return !glow->isVisible(); }, 30s)) << "and rests while hidden";
}

// The clearing of a stale connected flag is frozen mid-run. The fake Windows settings hold every
// reg call until release, and the engine's environment points at the fake tools so its commands
// reach them. Waiting for the first recorded reg call proves the clearing has begun, so the checks
// below see the screen while the flag is still true.
TEST_F(HomeView, AStaleConnectedFlagShowsTheDisconnectedLookWhileTheStartUpClearsIt) {
    testsupport::FakePrograms tools;
    tools.addTool(QStringLiteral("taskkill"));
    testsupport::FakeWindowsSettings windows(tools);
    windows.hold(QStringLiteral("reg")); // the clearing's first command, until released
    EngineSettings engine = testsupport::isolatedEngine(engineFolder);
    engine.environment = tools.environment();
    zelvan::StateProviders clearingProviders{engine};
    zelvan::StaleConnection stale{settings.settings(), clearingProviders};
    zelvan::AppContext clearingContext{zelvan::AppServices{
        .settings = &settings.settings(), .providers = &clearingProviders, .staleConnection = &stale}};
    settings.presetFlag(QStringLiteral("isConnectWin"), true);
    stale.clearAtStartUp();

    QQuickItem* page = qml.loadScreen("HomeScreen", &clearingContext);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::spinUntil([&] { return !tools.callsOf(QStringLiteral("reg")).empty(); }));
    QQuickItem* pill = testsupport::QmlHarness::find(page, QStringLiteral("connectionPill"));
    ASSERT_NE(pill, nullptr);
    // Even though isConnectWin is still true here, the pill shows the disconnected text and the
    // glow pulse is stopped.
    EXPECT_EQ(textOf(pill, "pillText"), QStringLiteral("اتصال برقرار نیست")) << "while the clearing runs";
    EXPECT_FALSE(testsupport::QmlHarness::find(page, QStringLiteral("glowPulse"))->property("running").toBool());
    qml.snapshot("home-stale-flag-clearing");

    // Releasing the held command lets the clearing finish: the flag turns false, the pill keeps
    // its text, and the fake records the proxy as cleared.
    windows.release();
    EXPECT_TRUE(testsupport::spinUntil([&] { return !settings.flag(QStringLiteral("isConnectWin")); }));
    EXPECT_EQ(textOf(pill, "pillText"), QStringLiteral("اتصال برقرار نیست"));
    EXPECT_EQ(windows.proxy(), "cleared");
}

// Maps the item's own rectangle into scene coordinates, so items under different parents can be
// compared.
QRectF windowRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// area is the server bar's top. Collapsed, the sheet sits 48 above it. Expanded, it rises a
// further 35 % of area less 24; for area 600 that is 552 collapsed and 600 − 210 − 24 = 366
// expanded. The position animates, so the test polls with qFuzzyCompare.
TEST_F(HomeView, TheSheetRestsOnTheBottomEdgeAndMovesBetweenItsTwoPositions) {
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    QQuickItem* sheet = testsupport::QmlHarness::find(page, QStringLiteral("bottomSheet"));
    QQuickItem* serverBar = testsupport::QmlHarness::find(page, QStringLiteral("serverListBar"));
    QQuickItem* traffic = testsupport::QmlHarness::find(page, QStringLiteral("trafficPanel"));
    ASSERT_TRUE(sheet && serverBar && traffic);
    const qreal area = serverBar->y();
    EXPECT_DOUBLE_EQ(sheet->y(), area - 48);
    // The collapsed handle covers only the free space below the traffic panel.
    EXPECT_LE(windowRect(traffic).bottom(), windowRect(sheet).top());
    EXPECT_EQ(textOf(page, "lastPing"), QStringLiteral("0 ms"));

    qml.click(testsupport::QmlHarness::find(page, QStringLiteral("sheetHandle")));
    ASSERT_TRUE(testsupport::spinUntil([&] { return qFuzzyCompare(sheet->y(), area - area * 0.35 - 24); }, 60s))
        << sheet->y();
    EXPECT_TRUE(sheet->property("expanded").toBool());
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return testsupport::QmlHarness::find(page, QStringLiteral("arrowDown"))->opacity() == 1.0; }, 60s));
    qml.snapshot("home-sheet-expanded");

    // A second click leaves it expanded; a collapse request brings the arrow up again.
    qml.click(testsupport::QmlHarness::find(page, QStringLiteral("sheetHandle")));
    // The wait gives a second click time to move the sheet, and the unchanged expanded value shows
    // that it did not.
    QTest::qWait(300);
    EXPECT_DOUBLE_EQ(sheet->y(), area - area * 0.35 - 24);
    // collapseSheet is called by name, which only works if homeBody exposes it as an invokable
    // function.
    QMetaObject::invokeMethod(testsupport::QmlHarness::find(page, QStringLiteral("homeBody")), "collapseSheet");
    ASSERT_TRUE(testsupport::spinUntil([&] { return qFuzzyCompare(sheet->y(), area - 48); }, 60s)) << sheet->y();
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return testsupport::QmlHarness::find(page, QStringLiteral("arrowUp"))->opacity() == 1.0; }, 60s));
    qml.snapshot("home-sheet-collapsed");
}

// 3725 s reads 01:02:05, and 1536 MiB and 820 MiB give long byte texts, so the small sizes must
// fit the widest readings.
TEST_F(HomeView, NothingIsClippedOrCoveredAtTheSmallWindowSizes) {
    providers.receiveStatus(V2rayStatus(std::chrono::seconds(3725), ConnectionState::connected,
                                        1536ll * 1024 * 1024, 820ll * 1024 * 1024, 0, 0));
    settings.presetFlag(QStringLiteral("isConnectWin"), true);
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    // The names run top to bottom. Each item must lie within the width, end within the height (0.5
    // allows for fractional coordinates) and start at or below the previous bottom. previous
    // starts empty with bottom 0.
    for (const QSize size : {QSize(450, 650), QSize(500, 700)}) {
        qml.window()->resize(size);
        page->setSize(size);
        QTest::qWait(50);
        QRectF previous;
        for (const char* name : {"connectButton", "ipLine", "connectionPill", "durationText", "accountBar",
                                 "trafficPanel", "bottomSheet", "serverListBar"}) {
            QQuickItem* item = testsupport::QmlHarness::find(page, QString::fromLatin1(name));
            ASSERT_NE(item, nullptr) << name;
            const QRectF rect = windowRect(item);
            EXPECT_GE(rect.left(), 0) << name << " at " << size.width();
            EXPECT_LE(rect.right(), size.width()) << name << " at " << size.width();
            EXPECT_GE(rect.top(), previous.bottom()) << name << " overlaps the item above at " << size.width();
            EXPECT_LE(rect.bottom(), size.height() + 0.5) << name << " at " << size.width();
            // The sheet is checked against the traffic panel but does not become previous, because
            // it reaches 48 above the server bar; the bar is compared with the traffic panel
            // instead.
            if (QString::fromLatin1(name) != QStringLiteral("bottomSheet"))
                previous = rect;
        }
        qml.snapshot(QStringLiteral("home-connected-%1x%2").arg(size.width()).arg(size.height()));
    }
}

// layers are the page's direct children in order. positions holds homeBody and then the overlays
// in the listed order, and is_sorted checks that they stack that way. indexOf gives −1 for an item
// that is not a direct child. Because homeBody is checked to be ≥ 0 and the list is sorted, every
// overlay must be a direct child too.
TEST_F(HomeView, TheOverlaysLieAboveTheFrameInTheirOrderAndFollowTheirFlags) {
    settings.preset(QStringLiteral("not_status"), QStringLiteral("active"));
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    auto* account = page->property("state").value<QObject*>()->property("account").value<QObject*>();
    ASSERT_NE(account, nullptr);
    const QList<QQuickItem*> layers = page->childItems();
    std::vector<qsizetype> positions{
        layers.indexOf(testsupport::QmlHarness::find(page, QStringLiteral("homeBody")))};
    const std::vector<std::pair<const char*, const char*>> overlays = {{"updateOfferOverlay", "showUpdateOffer"},
                                                                       {"noticeOverlay", "showUserNotice"},
                                                                       {"forcedUpdateOverlay", "forcedUpdate"}};
    for (const auto& [name, flag] : overlays) {
        QQuickItem* item = testsupport::QmlHarness::find(page, QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        positions.push_back(layers.indexOf(item));
        EXPECT_EQ(item->isVisible(), account->property(flag).toBool()) << name;
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GE(positions.front(), 0);
    EXPECT_TRUE(testsupport::QmlHarness::find(page, QStringLiteral("noticeOverlay"))->isVisible());
    qml.snapshot("home-notice-overlay");
}

} // namespace
