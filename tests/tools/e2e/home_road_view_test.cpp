// The home screen itself on the whole road: the view loaded over a signed-in account with a chosen server
// whose link points at a local listener, the connect button's press, real traffic through the mixed port,
// and the connected screen with its live figures (a shot with ZELVAN_VIEW_SHOTS, under Xvfb or offscreen).
#include "app/app_context.h"
#include "connection_road.h"
#include "fake_backend.h"
#include "http_server.h"
#include "local_road.h"
#include "providers/state_providers.h"
#include "qml_harness.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "run_task.h"
#include "store/vpn_class.h"

#include <QFile>
#include <QQuickItem>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QString textOf(QQuickItem* page, const char* name) {
    QQuickItem* item = testsupport::QmlHarness::find(page, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QString();
}

TEST(HomeRoadView, TheConnectedScreenShowsLiveTraffic) {
    if (!QFile::exists(QStringLiteral("/usr/bin/v2ray")))
        GTEST_SKIP() << "Debian's v2ray is not installed (scripts/setup.sh installs it)";
    roadtest::ConnectionRoad road;
    testsupport::FakeBackend backend;
    backend.setStandingReplyFor(QStringLiteral("GET /json/"), testsupport::jsonReply({{"query", "203.0.113.7"}}));
    zelvan::BackendRepository api{backend.baseUrl()};
    testsupport::RecordingSettings settings;
    settings.preset(QStringLiteral("status"), QStringLiteral("active"));
    settings.preset(QStringLiteral("days"), QStringLiteral("30"));
    settings.preset(QStringLiteral("username"), QStringLiteral("demo"));
    settings.preset(QStringLiteral("not_status"), QStringLiteral("deactive"));
    for (const char* flag : {"isGB", "isActive", "isDay"})
        settings.presetFlag(QString::fromLatin1(flag), true);
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
    zelvan::VPNClass server;
    server.name = "آلمان - فرانکفورت";
    server.locations = "فرانکفورت";
    server.link = QStringLiteral("trojan://road-password@127.0.0.1:%1?security=tls&sni=road.example#road")
                      .arg(remote.serverPort())
                      .toStdString();
    testsupport::runTask(settings.settings().setVpnClass(server));

    zelvan::StateProviders providers{road.settings(1000ms)};
    zelvan::AppContext context{zelvan::AppServices{.settings = &settings.settings(),
                                                   .backend = &api,
                                                   .providers = &providers,
                                                   .ipServiceHttp = backend.baseUrl(),
                                                   .ipServiceHttps = backend.baseUrl()}};
    testsupport::QmlHarness qml;
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    qml.click(testsupport::QmlHarness::find(page, QStringLiteral("connectButton")));
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return textOf(page, "pillText") == QStringLiteral("اتصال برقرار است"); }, 15s));
    ASSERT_TRUE(testsupport::spinUntil([&] { return roadtest::isListening(road.mixedPort()); }, 10s));

    roadtest::LocalHttpServer site(3 * 1024 * 1024);
    ASSERT_TRUE(testsupport::runTask(roadtest::downloadThroughSocks(road.mixedPort(), site.url())).has_value());
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return textOf(page, "downloadText").endsWith(QStringLiteral("MB")); }, 10s))
        << textOf(page, "downloadText").toStdString();
    const QString before = textOf(page, "durationText");
    ASSERT_TRUE(testsupport::spinUntil([&] { return textOf(page, "durationText") != before; }, 3s));
    qml.snapshot(QStringLiteral("home-road-connected"));

    qml.click(testsupport::QmlHarness::find(page, QStringLiteral("connectButton")));
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return textOf(page, "pillText") == QStringLiteral("اتصال برقرار نیست"); }, 10s));
    EXPECT_TRUE(testsupport::spinUntil([&] { return !roadtest::isListening(road.mixedPort()); }, 5s));
}

} // namespace
