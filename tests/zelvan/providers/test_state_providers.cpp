/*
 * Checks the shared state providers: when a status sample notifies, how the log buffer keeps its
 * newest chunks, the built-in link parsed to an outbound, the initial values of the other
 * providers, and the process-wide engine manager. Each test builds its own providers over an
 * isolated engine in a temporary folder, so engine files go to a folder that is deleted when the
 * test ends.
 */
#include "build_settings.h"
#include "isolated_engine.h"
#include "pelmora_desktop.h"
#include "providers/state_providers.h"
#include "providers/traffic_format.h"
#include "providers/v2ray_manager.h"
#include "run_task.h"
#include "sing/sing_outbound.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using zelvan::StateProviders;

using testsupport::isolatedEngine;

// A connected sample at a fixed 5 s whose byte counts come from the argument, so equal arguments
// give equal samples.
V2rayStatus tick(std::int64_t download) {
    return V2rayStatus(5s, ConnectionState::connected, download, 0, download, 0);
}

TEST(StatusProvider, StartsWithTheDisconnectedSampleThatShowsZeros) {
    QTemporaryDir folder;
    StateProviders providers(isolatedEngine(folder));
    EXPECT_EQ(providers.status(), V2rayStatus::disconnected());
    EXPECT_EQ(zelvan::formatBytes(providers.status().download()), "0 B");
    EXPECT_EQ(zelvan::formatBytes(providers.status().upload()), "0 B");
    EXPECT_EQ(zelvan::formatDuration(providers.status().duration()), "00:00:00");
}

// The provider does not compare samples: two identical ticks raise two signals.
TEST(StatusProvider, EveryTickNotifiesEvenWithEqualNumbers) {
    QTemporaryDir folder;
    StateProviders providers(isolatedEngine(folder));
    QSignalSpy changed(&providers, &StateProviders::statusChanged);
    providers.receiveStatus(tick(10));
    providers.receiveStatus(tick(10));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(providers.status().download(), 10);
}

// A disconnected sample is held from the start, so the first one raises nothing. After tick(1),
// the next disconnected sample notifies and the repeat does not, giving 2 in all.
TEST(StatusProvider, DisconnectedSampleNotifiesOnlyAfterAConnectedOne) {
    QTemporaryDir folder;
    StateProviders providers(isolatedEngine(folder));
    QSignalSpy changed(&providers, &StateProviders::statusChanged);
    providers.receiveStatus(V2rayStatus::disconnected());
    EXPECT_EQ(changed.size(), 0) << "already held";
    providers.receiveStatus(tick(1));
    providers.receiveStatus(V2rayStatus::disconnected());
    providers.receiveStatus(V2rayStatus::disconnected());
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(providers.status(), V2rayStatus::disconnected());
}

// v2ray returns the same engine on each call, and stopping it twice with nothing running leaves
// the status untouched.
TEST(StatusProvider, EngineStopAtStartUpNotifiesNobody) {
    QTemporaryDir folder;
    StateProviders providers(isolatedEngine(folder));
    QSignalSpy changed(&providers, &StateProviders::statusChanged);
    PelmoraDesktop& engine = providers.v2ray();
    EXPECT_EQ(&engine, &providers.v2ray()) << "one engine for the whole run";
    testsupport::runTask(engine.stopV2Ray());
    testsupport::runTask(engine.stopV2Ray());
    EXPECT_EQ(changed.size(), 0);
}

TEST(LogProvider, KeepsChunksInArrivalOrderUpToItsBound) {
    QTemporaryDir folder;
    StateProviders providers(isolatedEngine(folder));
    providers.receiveLog("[sing-box] first");
    providers.receiveLog("[sing-box] second");
    EXPECT_EQ(providers.log(), (QStringList{"[sing-box] first", "[sing-box] second"}));

    // The two earlier chunks plus kLogLimit + 10 more make kLogLimit + 12. Keeping the newest
    // kLogLimit drops the first 12 (the two named chunks and 0 to 9), so 10 comes first.
    for (int i = 0; i < StateProviders::kLogLimit + 10; ++i)
        providers.receiveLog(QStringLiteral("[sing-box] %1").arg(i));
    ASSERT_EQ(providers.log().size(), StateProviders::kLogLimit);
    EXPECT_EQ(providers.log().first(), "[sing-box] 10");
    EXPECT_EQ(providers.log().last(), QStringLiteral("[sing-box] %1").arg(StateProviders::kLogLimit + 9));
}

TEST(ConfigProvider, BuiltInLinkParsesToAVlessOutboundOnTheCdnHost) {
    QTemporaryDir folder;
    StateProviders providers(isolatedEngine(folder));
    const SingOutbound* outbound = providers.configOutbound();
    ASSERT_NE(outbound, nullptr);
    // The same pointer on each call shows the link is parsed once and then held.
    EXPECT_EQ(outbound, providers.configOutbound());
    const auto& json = outbound->outbound();
    EXPECT_EQ(json.value("type", ""), "vless");
    EXPECT_EQ(json.value("server", ""), build_settings::kBuiltinLinkHost);
    EXPECT_EQ(json.value("server_port", 0), 80);
    EXPECT_EQ(json.value("uuid", ""), "5b7e6c19-8e2f-4d0b-b6a1-3c9e7f20c4d8");
}

TEST(OtherProviders, HoldTheirInitialValues) {
    QTemporaryDir folder;
    StateProviders providers(isolatedEngine(folder));
    EXPECT_EQ(providers.connectionType(), ConnectionType::systemProxy);
    EXPECT_FALSE(providers.serverDelay().has_value());
}

// i() returns one instance for the whole process, so its state is shared with any other test that
// uses it. Stopping its channel with nothing running leaves the status at DISCONNECTED.
TEST(V2rayManager, OneInstanceWithAChannelWhoseStopDoesNothing) {
    auto& manager = zelvan::V2rayManager::i();
    EXPECT_EQ(&manager, &zelvan::V2rayManager::i());
    EXPECT_EQ(&manager.vpnChannel(), &manager.vpnChannel());
    testsupport::runTask(manager.vpnChannel().stopV2Ray());
    EXPECT_EQ(manager.status().value().state, "DISCONNECTED");
}

} // namespace
