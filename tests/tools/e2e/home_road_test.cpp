// The home screen's whole road, driven through its state objects: a signed-in account, a chosen server
// whose link points at a local listener, the connect press (delay test, document, engine, the stand-in
// core on Debian's v2ray), real traffic through the mixed port, the traffic part's live counters and
// time, then the press that disconnects.
#include "app/app_context.h"
#include "connection_road.h"
#include "fake_backend.h"
#include "http_server.h"
#include "local_road.h"
#include "providers/state_providers.h"
#include "providers/traffic_format.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "run_task.h"
#include "screens/home_connection.h"
#include "screens/home_public_ip.h"
#include "screens/home_traffic.h"
#include "store/vpn_class.h"

#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr qint64 payloadSize = 3 * 1024 * 1024;

TEST(HomeRoad, ConnectShowsLiveTrafficEachSecondAndDisconnectEndsTheCore) {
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
    settings.preset(QStringLiteral("password"), QStringLiteral("demo1234"));
    for (const char* flag : {"isGB", "isActive", "isDay"})
        settings.presetFlag(QString::fromLatin1(flag), true);

    // The server: something that accepts connections, as a reachable remote server would.
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
    zelvan::VPNClass server;
    server.name = "road";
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
    zelvan::HomePublicIp publicIp{context};
    zelvan::HomeTraffic traffic{context};
    zelvan::HomeConnection connection{context, publicIp, traffic};
    std::vector<QString> toasts;
    QObject::connect(&connection, &zelvan::HomeConnection::toastRequested,
                     [&](zelvan::ToastStyle, const QString& text) { toasts.push_back(text); });
    bool overlayShown = false;
    QObject::connect(&connection, &zelvan::HomeConnection::loadingOverlayRequested,
                     [&](bool shown) { overlayShown = shown; });

    testsupport::runTask(connection.pressTask());
    EXPECT_GE(providers.lastPing(), 0);
    ASSERT_TRUE(testsupport::spinUntil([&] { return connection.connectedLook(); }, 10s));
    ASSERT_TRUE(testsupport::spinUntil([&] { return roadtest::isListening(road.mixedPort()); }, 10s));
    EXPECT_TRUE(connection.usageTimerRunning());
    EXPECT_TRUE(toasts.empty());

    roadtest::LocalHttpServer site(payloadSize);
    const auto body = testsupport::runTask(roadtest::downloadThroughSocks(road.mixedPort(), site.url()));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->size(), payloadSize);

    // The traffic part follows the status samples, one a second: the download shows in megabytes and the
    // connection time moves on every second.
    ASSERT_TRUE(testsupport::spinUntil([&] { return traffic.downloadText().endsWith(QStringLiteral("MB")); }, 10s))
        << traffic.downloadText().toStdString();
    EXPECT_NE(traffic.uploadText(), zelvan::formatBytes(0));
    QSet<QString> durations;
    const auto seenThreeSeconds = [&] {
        durations.insert(traffic.durationText());
        return durations.size() >= 3;
    };
    EXPECT_TRUE(testsupport::spinUntil(seenThreeSeconds, 5s)) << durations.size() << " durations seen";
    const auto corePid = road.corePid();
    ASSERT_TRUE(corePid.has_value());

    // The same button disconnects while the status says connected.
    testsupport::runTask(connection.pressTask());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !connection.connectedLook(); }, 5s));
    EXPECT_TRUE(testsupport::spinUntil([&] { return roadtest::processEnded(*corePid); }, 5s));
    EXPECT_TRUE(testsupport::spinUntil([&] { return !overlayShown && !traffic.connected(); }, 5s));
    EXPECT_FALSE(connection.usageTimerRunning());
    EXPECT_FALSE(roadtest::isListening(road.mixedPort()));
}

} // namespace
