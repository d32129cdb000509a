// The home screen's whole road, driven through its state objects: a signed-in account, a chosen server
// whose link points at a local listener, the connect press (delay test, document, engine, the stand-in
// core on Debian's v2ray), real traffic through the mixed port, the traffic part's live counters and
// time, then the press that disconnects.
#include "home_road.h"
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
    roadtest::HomeRoad home("road");
    auto& road = home.road;
    auto& providers = *home.providers;
    auto& context = *home.context;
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
    ASSERT_TRUE(testsupport::spinUntil([&] { return connection.connectedLook(); }, 60s));
    ASSERT_TRUE(testsupport::spinUntil([&] { return roadtest::isListening(road.mixedPort()); }, 60s));
    EXPECT_TRUE(connection.usageTimerRunning());
    EXPECT_TRUE(toasts.empty());

    roadtest::LocalHttpServer site(payloadSize);
    const auto body = testsupport::runTask(roadtest::downloadThroughSocks(road.mixedPort(), site.url()));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->size(), payloadSize);

    // The traffic part follows the status samples, one a second: the download shows in megabytes and the
    // connection time moves on every second.
    ASSERT_TRUE(testsupport::spinUntil([&] { return traffic.downloadText().endsWith(QStringLiteral("MB")); }, 60s))
        << traffic.downloadText().toStdString();
    EXPECT_NE(traffic.uploadText(), zelvan::formatBytes(0));
    QSet<QString> durations;
    const auto seenThreeSeconds = [&] {
        durations.insert(traffic.durationText());
        return durations.size() >= 3;
    };
    EXPECT_TRUE(testsupport::spinUntil(seenThreeSeconds, 60s)) << durations.size() << " durations seen";
    const auto corePid = road.corePid();
    ASSERT_TRUE(corePid.has_value());

    // The same button disconnects while the status says connected.
    testsupport::runTask(connection.pressTask());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !connection.connectedLook(); }, 60s));
    EXPECT_TRUE(testsupport::spinUntil([&] { return roadtest::processEnded(*corePid); }, 60s));
    EXPECT_TRUE(testsupport::spinUntil([&] { return !overlayShown && !traffic.connected(); }, 60s));
    EXPECT_FALSE(connection.usageTimerRunning());
    EXPECT_FALSE(roadtest::isListening(road.mixedPort()));
}

} // namespace
