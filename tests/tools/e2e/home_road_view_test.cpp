// The home screen itself on the whole road: the view loaded over a signed-in account with a chosen server
// whose link points at a local listener, the connect button's press, real traffic through the mixed port,
// and the connected screen with its live figures (a shot with ZELVAN_VIEW_SHOTS, under Xvfb or offscreen).
#include "home_road.h"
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
    roadtest::HomeRoad home("آلمان - فرانکفورت");
    auto& road = home.road;
    auto& context = *home.context;
    testsupport::QmlHarness qml;
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    qml.click(testsupport::QmlHarness::find(page, QStringLiteral("connectButton")));
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return textOf(page, "pillText") == QStringLiteral("اتصال برقرار است"); }, 60s));
    ASSERT_TRUE(testsupport::spinUntil([&] { return roadtest::isListening(road.mixedPort()); }, 60s));

    roadtest::LocalHttpServer site(3 * 1024 * 1024);
    ASSERT_TRUE(testsupport::runTask(roadtest::downloadThroughSocks(road.mixedPort(), site.url())).has_value());
    ASSERT_TRUE(
        testsupport::spinUntil([&] { return textOf(page, "downloadText").endsWith(QStringLiteral("MB")); }, 60s))
        << textOf(page, "downloadText").toStdString();
    const QString before = textOf(page, "durationText");
    ASSERT_TRUE(testsupport::spinUntil([&] { return textOf(page, "durationText") != before; }, 60s));
    qml.snapshot(QStringLiteral("home-road-connected"));

    qml.click(testsupport::QmlHarness::find(page, QStringLiteral("connectButton")));
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return textOf(page, "pillText") == QStringLiteral("اتصال برقرار نیست"); }, 60s));
    EXPECT_TRUE(testsupport::spinUntil([&] { return !roadtest::isListening(road.mixedPort()); }, 60s));
}

} // namespace
