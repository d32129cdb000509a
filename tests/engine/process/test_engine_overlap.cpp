// Starts and stops that overlap: a stop while a core is still starting, a second start during a start, the
// engine's end while a start is in flight, and the closed engine at the application's end. Every start is
// held by a gate right after its core was created, so each case reaches its moment for certain.
#include "engine_fixture.h"
#include "fake_windows_settings.h"
#include "run_task.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

using namespace enginetest;
using testsupport::FakePrograms;
using testsupport::RecordedCall;
using testsupport::runTask;
using testsupport::spinFor;
using testsupport::spinUntil;

namespace {

class EngineOverlapTest : public ::testing::Test {
protected:
    EngineOverlapTest() {
        // Each core writes its id into a file of its own document's name, then stays up.
        m_fakes.addApplicationProgram(
            QStringLiteral("xray"), QStringLiteral("echo $$ > \"$FAKE_STATE/$(cat \"$3\").pid\"\nexec sleep 60"));
        m_fakes.addApplicationProgram(QStringLiteral("tallyvex"));
    }

    // The id of the core that was started on `document`, once it has written it.
    qint64 corePid(const QString& document) {
        const std::optional<qint64> pid = awaitPid(m_fakes, document + QStringLiteral(".pid"));
        EXPECT_TRUE(pid);
        return pid.value_or(0);
    }

    std::vector<RecordedCall> setCommands() const {
        std::vector<RecordedCall> sets;
        for (const RecordedCall& call : m_fakes.callsOf(QStringLiteral("reg"))) {
            if (call.arguments.contains(QStringLiteral("ProxyServer")))
                sets.push_back(call);
        }
        return sets;
    }

    // Once every proxy command asked for has ended.
    void settle() { runTask(m_settings.systemProxy->settled()); }

    FakePrograms m_fakes;
    testsupport::FakeWindowsSettings m_windows{m_fakes};
    EngineSettings m_settings = engineOn(m_fakes);
    Received m_received;
    std::shared_ptr<StartGate> m_gate = std::make_shared<StartGate>();
    std::unique_ptr<PelmoraDesktop> m_engine = makeGatedEngine(m_settings, m_received, m_gate);
};

} // namespace

TEST_F(EngineOverlapTest, StopWhileTheCoreStartsEndsItAndEverythingItsStartWouldDo) {
    auto starting = m_engine->startV2Ray(QStringLiteral("first"));
    ASSERT_TRUE(spinUntil([&] { return m_gate->waiting() == 1; }));
    EXPECT_EQ(m_engine->state(), EngineState::starting);
    const qint64 pid = corePid(QStringLiteral("first"));

    runTask(m_engine->stopV2Ray());
    m_gate->open();

    EXPECT_THROW(runTask(std::move(starting)), EngineStartCancelled);
    EXPECT_TRUE(spinUntil([&] { return !processExists(pid); }));
    EXPECT_TRUE(spinUntil([&] { return m_engine->state() == EngineState::idle; }));
    // Only the stop's own clearing ran: no status tick, no set sequence after it.
    settle();
    spinFor(std::chrono::milliseconds(400));
    EXPECT_EQ(m_windows.proxy(), "cleared");
    EXPECT_TRUE(m_fakes.callsOf(QStringLiteral("tallyvex")).empty());
    EXPECT_TRUE(setCommands().empty());
    EXPECT_EQ(m_received.statusAddresses, std::vector<const V2rayStatus*>{&V2rayStatus::disconnected()});
}

TEST_F(EngineOverlapTest, SecondStartDuringAStartReplacesItAndRunsTheNewDocument) {
    auto first = m_engine->startV2Ray(QStringLiteral("first"));
    ASSERT_TRUE(spinUntil([&] { return m_gate->waiting() == 1; }));
    const qint64 firstPid = corePid(QStringLiteral("first"));

    auto second = m_engine->startV2Ray(QStringLiteral("second"));
    ASSERT_TRUE(spinUntil([&] { return m_gate->waiting() == 2; }));
    m_gate->open();

    EXPECT_THROW(runTask(std::move(first)), EngineStartCancelled) << "the first start is not a success";
    runTask(std::move(second));
    EXPECT_EQ(m_engine->state(), EngineState::running);
    EXPECT_TRUE(spinUntil([&] { return !processExists(firstPid); }));
    EXPECT_TRUE(processExists(corePid(QStringLiteral("second"))));
    QFile document(m_fakes.applicationFolder() + QStringLiteral("/config.json"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_EQ(document.readAll(), "second");
    EXPECT_TRUE(spinUntil([&] { return setCommands().size() == 1; })) << "one set sequence, the second's";
}

TEST_F(EngineOverlapTest, StartWhileACoreRunsStopsItBeforeStartingTheNewOne) {
    m_gate->open();
    runTask(m_engine->startV2Ray(QStringLiteral("first")));
    const qint64 firstPid = corePid(QStringLiteral("first"));

    runTask(m_engine->startV2Ray(QStringLiteral("second")));

    EXPECT_FALSE(processExists(firstPid)) << "the old core has ended before the new one was started";
    EXPECT_TRUE(processExists(corePid(QStringLiteral("second"))));
    ASSERT_FALSE(m_received.statusAddresses.empty());
    EXPECT_EQ(m_received.statusAddresses.front(), &V2rayStatus::disconnected()) << "the replaced one stopped";
    // Set, clear, set: the last sequence leaves the proxy pointing at the new core.
    settle();
    EXPECT_EQ(m_windows.proxy(), "set to socks://127.0.0.1:10315");
}

TEST_F(EngineOverlapTest, EngineGoneWhileAStartIsInFlightEndsItsCore) {
    auto starting = m_engine->startV2Ray(QStringLiteral("first"));
    ASSERT_TRUE(spinUntil([&] { return m_gate->waiting() == 1; }));
    const qint64 pid = corePid(QStringLiteral("first"));

    m_engine.reset();
    m_gate->open();

    EXPECT_THROW(runTask(std::move(starting)), EngineStartCancelled);
    EXPECT_TRUE(spinUntil([&] { return !processExists(pid); }));
    spinFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(m_fakes.callsOf(QStringLiteral("tallyvex")).empty());
    EXPECT_TRUE(setCommands().empty());
}

TEST_F(EngineOverlapTest, ClosedEngineRefusesStartsAndItsStopsRunNothing) {
    m_gate->open();
    runTask(m_engine->startV2Ray(QStringLiteral("first")));
    const qint64 pid = corePid(QStringLiteral("first"));

    runTask(m_engine->close());
    settle();
    EXPECT_EQ(m_windows.proxy(), "cleared");
    const size_t callsAfterClose = m_fakes.calls().size();

    EXPECT_THROW(runTask(m_engine->startV2Ray(QStringLiteral("second"))), EngineStartCancelled);
    runTask(m_engine->stopV2Ray());
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(m_fakes.calls().size(), callsAfterClose);
    EXPECT_TRUE(spinUntil([&] { return !processExists(pid); }));
    EXPECT_TRUE(m_engine->isClosed());
}
