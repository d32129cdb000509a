// The whole connection road on this machine: a share link whose server is a local listener, the delay
// tester, the document, the engine, the stand-in core on Debian's v2ray, the statistics reader, and the
// stop. Real processes and sockets, all on 127.0.0.1.
#include "connection_road.h"
#include "local_road.h"
#include "pelmora_desktop.h"
#include "run_task.h"
#include "sing/sing_outbound.h"
#include "sing/v2ray_sing_parser.h"

#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

constexpr auto statusPeriod = 250ms;
constexpr qint64 payloadSize = 2 * 1024 * 1024;

const QStringList setSequence = {
    R"(reg|add|HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings|/v|ProxyEnable|/t|REG_DWORD|/d|1|/f)",
    R"(reg|add|HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings|/v|ProxyServer|/t|REG_SZ|/d|socks://127.0.0.1:10315|/f)",
    R"(netsh|winhttp|set|proxy|proxy-server="socks://127.0.0.1:10315"|bypass-list="*.local;<local>")",
    R"(setx|http_proxy|socks://127.0.0.1:10315)",
    R"(setx|https_proxy|socks://127.0.0.1:10315)",
    R"(powershell|-Command|[System.Environment]::SetEnvironmentVariable("http_proxy","socks://127.0.0.1:10315"))",
    R"(powershell|-Command|[System.Environment]::SetEnvironmentVariable("https_proxy","socks://127.0.0.1:10315"))",
};
const QStringList clearSequence = {
    R"(reg|add|HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings|/v|ProxyEnable|/t|REG_DWORD|/d|0|/f)",
    R"(netsh|winhttp|reset|proxy)",
    R"(setx|http_proxy|)",
    R"(setx|https_proxy|)",
    R"(powershell|-Command|[System.Environment]::SetEnvironmentVariable("http_proxy",""))",
    R"(powershell|-Command|[System.Environment]::SetEnvironmentVariable("https_proxy",""))",
};

} // namespace

TEST(ConnectionRoad, LinkToTrafficSamplesAndBackToDisconnected) {
    if (!QFile::exists(QStringLiteral("/usr/bin/v2ray"))) {
        GTEST_SKIP() << "Debian's v2ray is not installed (scripts/setup.sh installs it)";
    }
    roadtest::ConnectionRoad road;
    std::vector<V2rayStatus> samples;
    QStringList coreLog;
    PelmoraDesktop engine([&](const QString& chunk) { coreLog << chunk; },
                          [&](const V2rayStatus& status) { samples.push_back(status); },
                          road.settings(statusPeriod));

    // The share link's server: something that accepts connections, as a reachable remote server would.
    QTcpServer remote;
    ASSERT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
    const auto link = QStringLiteral("trojan://road-password@127.0.0.1:%1?security=tls&sni=road.example#road")
                          .arg(remote.serverPort());
    const auto delay = testsupport::runTask(engine.getServerDelay(link));
    EXPECT_GE(delay, 0);

    // What the client's connect does with the link before it hands the document to the engine.
    const auto outbound = SingOutbound::fromUri(link.toStdString());
    outbound->outbound()["tls_fragment"] = {{"enabled", true}, {"size", "10-100"}, {"sleep", "50-200"}};
    const auto document = QString::fromStdString(V2raySingParser::quick(*outbound).json());

    testsupport::runTask(engine.startV2Ray(document));
    ASSERT_TRUE(testsupport::spinUntil([&] { return roadtest::isListening(road.mixedPort()); }, 60s))
        << coreLog.join(QString()).toStdString();
    ASSERT_TRUE(testsupport::spinUntil([&] { return !coreLog.isEmpty(); }));
    EXPECT_TRUE(coreLog.front().startsWith(QStringLiteral("[sing-box] xray stand-in: ")))
        << coreLog.front().toStdString();
    EXPECT_TRUE(coreLog.front().contains(QStringLiteral("directly")));

    roadtest::LocalHttpServer server(payloadSize);
    const auto body = testsupport::runTask(roadtest::downloadThroughSocks(road.mixedPort(), server.url()));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(body->size(), payloadSize);

    const auto counted = [&] {
        return std::any_of(samples.begin(), samples.end(), [](const V2rayStatus& s) {
            return s.state() == ConnectionState::connected && s.download() >= payloadSize;
        });
    };
    ASSERT_TRUE(testsupport::spinUntil(counted, 60s)) << samples.size() << " samples, none with the download";
    for (const auto& sample : samples) {
        EXPECT_EQ(sample.state(), ConnectionState::connected);
    }
    // The set sequence runs on its own; a disconnect before it ends would interleave the two.
    ASSERT_TRUE(testsupport::spinUntil([&] { return road.recordedCommands().size() >= setSequence.size(); }, 60s));
    EXPECT_EQ(road.recordedCommands().join('\n').toStdString(), setSequence.join('\n').toStdString());
    const auto corePid = road.corePid();
    ASSERT_TRUE(corePid.has_value());
    EXPECT_FALSE(roadtest::processEnded(*corePid));

    testsupport::runTask(engine.stopV2Ray());
    ASSERT_TRUE(testsupport::spinUntil([&] { return roadtest::processEnded(*corePid); }, 60s));
    // A killed core's threads may still be closing its sockets when its main thread is already a zombie.
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return !roadtest::isListening(road.mixedPort()) && !roadtest::isListening(road.statisticsPort()); },
        5s));
    const auto disconnected = std::find_if(samples.begin(), samples.end(), [](const V2rayStatus& s) {
        return s.state() == ConnectionState::disconnected;
    });
    ASSERT_NE(disconnected, samples.end());
    EXPECT_EQ(*disconnected, V2rayStatus::disconnected());

    // The timer is cancelled and the core is gone: nothing more arrives.
    testsupport::spinFor(statusPeriod);
    const auto settled = samples.size();
    testsupport::spinFor(4 * statusPeriod);
    EXPECT_EQ(samples.size(), settled);

    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return road.recordedCommands().size() >= setSequence.size() + clearSequence.size(); }, 60s));
    EXPECT_EQ(road.recordedCommands().join('\n').toStdString(),
              (setSequence + clearSequence).join('\n').toStdString());
}
