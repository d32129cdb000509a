// The home screen's view bound to a connection with traffic, and to none.
#include "app/app_context.h"
#include "pelmora_desktop.h"
#include "providers/state_providers.h"
#include "qml_harness.h"
#include "recording_settings.h"
#include "run_task.h"
#include "store/vpn_class.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

class HomeView : public ::testing::Test {
protected:
    HomeView() {
        settings.preset(QStringLiteral("status"), QStringLiteral("active"));
        settings.preset(QStringLiteral("days"), QStringLiteral("30"));
        for (const char* flag : {"isGB", "isActive", "isDay"})
            settings.presetFlag(QString::fromLatin1(flag), true);
        zelvan::VPNClass server;
        server.name = "آلمان - فرانکفورت";
        server.link = "vless://id@127.0.0.1:9?type=tcp#x";
        testsupport::runTask(settings.settings().setVpnClass(server));
    }

    QString textOf(QQuickItem* page, const char* name) {
        QQuickItem* item = testsupport::QmlHarness::find(page, QString::fromLatin1(name));
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    testsupport::RecordingSettings settings;
    zelvan::StateProviders providers;
    zelvan::AppContext context{zelvan::AppServices{.settings = &settings.settings(), .providers = &providers}};
    testsupport::QmlHarness qml;
};

TEST_F(HomeView, ConnectedShowsTheTrafficAndTheConnectedLook) {
    providers.receiveStatus(
        V2rayStatus(std::chrono::seconds(65), ConnectionState::connected, 5 * 1024 * 1024, 300 * 1024, 0, 0));
    settings.presetFlag(QStringLiteral("isConnectWin"), true);
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf(page, "downloadText"), QStringLiteral("↓ 5.0 MB"));
    EXPECT_EQ(textOf(page, "uploadText"), QStringLiteral("↑ 300.0 KB"));
    EXPECT_EQ(textOf(page, "durationText"), QStringLiteral("00:01:05"));
    EXPECT_EQ(textOf(page, "serverName"), QStringLiteral("آلمان - فرانکفورت"));
    EXPECT_EQ(textOf(page, "accountLine"), QStringLiteral("حساب کاربری شما فعال است"));
    qml.snapshot("home-connected");
}

TEST_F(HomeView, AStaleConnectedFlagIsClearedWhenNoCoreRuns) {
    settings.presetFlag(QStringLiteral("isConnectWin"), true);
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(settings.flag(QStringLiteral("isConnectWin")));
    QQuickItem* pill = testsupport::QmlHarness::find(page, QStringLiteral("connectionPill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(textOf(pill, "pillText"), QStringLiteral("اتصال برقرار نیست"));
    qml.snapshot("home-disconnected");
}

} // namespace
