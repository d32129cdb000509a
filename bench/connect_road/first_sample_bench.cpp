// startV2Ray to the first `connected` sample, with the engine's own one-second status period: the wait a
// user sees between pressing connect and the first traffic figures.
#include "async/detached.h"
#include "connection_road.h"
#include "pelmora_desktop.h"
#include "sing/sing_outbound.h"
#include "sing/v2ray_sing_parser.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>

namespace {

// Runs the event loop in slices of at most 10 ms until done() holds, and returns false only once
// the deadline has passed with done() still false. done() is checked before the deadline, so a
// condition that already holds returns true even with a zero limit.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A local listener on a free port gives the link a reachable address. The document is built once,
// outside the loop, so each iteration times only the start and the wait for the first sample.
void startToFirstConnectedSample(benchmark::State& state) {
    QTcpServer remote;
    remote.listen(QHostAddress::LocalHost, 0);
    const auto link = QStringLiteral("trojan://bench@127.0.0.1:%1?security=tls#bench").arg(remote.serverPort());
    const auto outbound = SingOutbound::fromUri(link.toStdString());
    outbound->outbound()["tls_fragment"] = {{"enabled", true}, {"size", "10-100"}, {"sleep", "50-200"}};
    const auto document = QString::fromStdString(V2raySingParser::quick(*outbound).json());

    for (auto _ : state) {
        roadtest::ConnectionRoad road;
        QElapsedTimer clock;
        std::optional<qint64> firstSampleNs;
        // Log lines are dropped; the status callback keeps only the elapsed time of the first
        // sample in the connected state and ignores every later one.
        PelmoraDesktop engine([](const QString&) {},
                              [&](const V2rayStatus& status) {
                                  if (!firstSampleNs && status.state() == ConnectionState::connected) {
                                      firstSampleNs = clock.nsecsElapsed();
                                  }
                              },
                              road.settings(std::chrono::seconds(1)));
        // Started after the engine is made, so building the engine is not part of the measured
        // time.
        clock.start();
        zelvan::detached(engine.startV2Ray(document));
        // On a time-out the loop is left at once, without the stop and the wait for clean-up
        // below.
        if (!spinUntil([&] { return firstSampleNs.has_value(); }, std::chrono::seconds(15))) {
            state.SkipWithError("no connected sample within 15 s");
            break;
        }
        // Manual time in seconds: 1,250,000,000 ns gives 1.25 s, which kMillisecond reports as
        // 1250 ms.
        state.SetIterationTime(static_cast<double>(*firstSampleNs) / 1e9);

        bool stopped = false;
        zelvan::detached([&]() -> QCoro::Task<void> {
            co_await engine.stopV2Ray();
            stopped = true;
        }());
        const auto pid = road.corePid();
        // The road's folders go away with it: the proxy commands (seven to set, six to clear) end first.
        spinUntil(
            [&] {
                // The result of this wait is not checked: after 5 s the iteration goes on, and the
                // road is destroyed whether or not the core has ended and all its commands have
                // been recorded.
                return stopped && (!pid || roadtest::processEnded(*pid)) && road.recordedCommands().size() >= 13;
            },
            std::chrono::seconds(5));
    }
}

// UseManualTime makes SetIterationTime the reported time; Iterations(1) times one start per run.
BENCHMARK(startToFirstConnectedSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
