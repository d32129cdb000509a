#pragma once

// What both home-screen road tests start from: the local road (stand-in core, moved ports), a scripted
// backend that answers the public-IP lookup, a signed-in usable account whose chosen server is a local
// listener, the providers on the road's engine settings, and the application context over all of it.
#include "app/app_context.h"
#include "connection_road.h"
#include "fake_backend.h"
#include "providers/state_providers.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "run_task.h"
#include "store/vpn_class.h"

#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace roadtest {

class HomeRoad {
public:
    /// `serverName` is the chosen server's name as the sheet shows it.
    explicit HomeRoad(const std::string& serverName) {
        using namespace std::chrono_literals;
        backend.setStandingReplyFor(QStringLiteral("GET /json/"),
                                    testsupport::jsonReply({{"query", "203.0.113.7"}}));
        settings.preset(QStringLiteral("status"), QStringLiteral("active"));
        settings.preset(QStringLiteral("days"), QStringLiteral("30"));
        settings.preset(QStringLiteral("username"), QStringLiteral("demo"));
        settings.preset(QStringLiteral("password"), QStringLiteral("demo1234"));
        settings.preset(QStringLiteral("not_status"), QStringLiteral("deactive"));
        for (const char* flag : {"isGB", "isActive", "isDay"})
            settings.presetFlag(QString::fromLatin1(flag), true);

        // The server: something that accepts connections, as a reachable remote server would.
        EXPECT_TRUE(remote.listen(QHostAddress::LocalHost, 0));
        zelvan::VPNClass server;
        server.name = serverName;
        server.locations = "فرانکفورت";
        server.link = QStringLiteral("trojan://road-password@127.0.0.1:%1?security=tls&sni=road.example#road")
                          .arg(remote.serverPort())
                          .toStdString();
        testsupport::runTask(settings.settings().setVpnClass(server));
        providers = std::make_unique<zelvan::StateProviders>(road.settings(1000ms));
        context = std::make_unique<zelvan::AppContext>(zelvan::AppServices{.settings = &settings.settings(),
                                                                           .backend = &api,
                                                                           .providers = providers.get(),
                                                                           .ipServiceHttp = backend.baseUrl(),
                                                                           .ipServiceHttps = backend.baseUrl()});
    }

    ConnectionRoad road;
    testsupport::FakeBackend backend;
    zelvan::BackendRepository api{backend.baseUrl()};
    testsupport::RecordingSettings settings;
    QTcpServer remote;
    std::unique_ptr<zelvan::StateProviders> providers;
    std::unique_ptr<zelvan::AppContext> context;
};

} // namespace roadtest
