// The Windows system proxy commands, run against recording stand-ins of reg, netsh, setx and powershell, and
// the one queue that orders every engine's sequences.
#include "engine_fixture.h"
#include "fake_windows_settings.h"
#include "run_task.h"
#include "system_proxy_queue.h"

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

const QString proxy = QStringLiteral("socks://127.0.0.1:10315");
const QString settingsKey =
    QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

std::vector<RecordedCall> expectedSetCommands() {
    return {
        {"reg", {"add", settingsKey, "/v", "ProxyEnable", "/t", "REG_DWORD", "/d", "1", "/f"}},
        {"reg", {"add", settingsKey, "/v", "ProxyServer", "/t", "REG_SZ", "/d", proxy, "/f"}},
        {"netsh",
         {"winhttp", "set", "proxy", "proxy-server=\"socks://127.0.0.1:10315\"",
          "bypass-list=\"*.local;<local>\""}},
        {"setx", {"http_proxy", proxy}},
        {"setx", {"https_proxy", proxy}},
        {"powershell",
         {"-Command", "[System.Environment]::SetEnvironmentVariable(\"http_proxy\",\"socks://127.0.0.1:10315\")"}},
        {"powershell",
         {"-Command",
          "[System.Environment]::SetEnvironmentVariable(\"https_proxy\",\"socks://127.0.0.1:10315\")"}},
    };
}

std::vector<RecordedCall> expectedClearCommands() {
    return {
        {"reg", {"add", settingsKey, "/v", "ProxyEnable", "/t", "REG_DWORD", "/d", "0", "/f"}},
        {"netsh", {"winhttp", "reset", "proxy"}},
        {"setx", {"http_proxy", ""}},
        {"setx", {"https_proxy", ""}},
        {"powershell", {"-Command", "[System.Environment]::SetEnvironmentVariable(\"http_proxy\",\"\")"}},
        {"powershell", {"-Command", "[System.Environment]::SetEnvironmentVariable(\"https_proxy\",\"\")"}},
    };
}

class SystemProxyTest : public ::testing::Test {
protected:
    SystemProxyTest() { addWindowsTools(m_fakes); }

    // Runs setSystemProxy and waits until `count` tool runs have been recorded.
    std::vector<RecordedCall> runSequence(const QString& text, size_t count) {
        runTask(m_engine->setSystemProxy(text));
        EXPECT_TRUE(spinUntil([&] { return m_fakes.calls().size() >= count; }));
        // Let a wrong extra command show up.
        spinFor(100ms);
        return m_fakes.calls();
    }

    FakePrograms m_fakes;
    Received m_received;
    std::unique_ptr<PelmoraDesktop> m_engine = makeEngine(m_fakes, m_received);
};

} // namespace

TEST_F(SystemProxyTest, SetRunsTheSevenCommandsInOrder) {
    EXPECT_EQ(runSequence(proxy, 7), expectedSetCommands());
}

TEST_F(SystemProxyTest, EmptyTextRunsTheSixClearCommandsInOrder) {
    EXPECT_EQ(runSequence(QString(), 6), expectedClearCommands());
}

TEST_F(SystemProxyTest, CompletesBeforeTheFirstCommandHasEnded) {
    m_fakes.addTool(QStringLiteral("reg"), QStringLiteral("sleep 0.5"));
    runTask(m_engine->setSystemProxy(proxy));
    EXPECT_LE(m_fakes.calls().size(), 1u);
    EXPECT_TRUE(spinUntil([&] { return m_fakes.calls().size() == 7; }));
}

TEST_F(SystemProxyTest, MissingToolStopsTheSequenceAfterTheCommandsBeforeIt) {
    QFile::remove(m_fakes.environment().value("PATH") + "/netsh");
    const auto calls = runSequence(proxy, 2);
    const auto expected = expectedSetCommands();
    EXPECT_EQ(calls, std::vector<RecordedCall>(expected.begin(), expected.begin() + 2));
}

TEST_F(SystemProxyTest, FailingToolDoesNotStopTheSequence) {
    m_fakes.addTool(QStringLiteral("netsh"), QStringLiteral("echo 'access denied' >&2; exit 1"));
    EXPECT_EQ(runSequence(proxy, 7), expectedSetCommands());
}

TEST_F(SystemProxyTest, ClearingKeepsTheProxyServerValue) {
    // A registry stand-in that keeps each written value in a file named after it.
    m_fakes.addTool(QStringLiteral("reg"), QStringLiteral("printf '%s' \"$8\" > \"$FAKE_STATE/$4\""));
    runSequence(proxy, 7);
    runSequence(QString(), 13);
    auto value = [&](const char* name) {
        QFile file(m_fakes.stateFile(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
    };
    EXPECT_EQ(value("ProxyEnable"), "0");
    EXPECT_EQ(value("ProxyServer"), proxy);
}

namespace {

enum class Request {
    set,
    clear,
    exitEngineClears,
    waitForALandedCommand,
    /// A clearing takes its place and waits for something else first, as killXray's does for its taskkill.
    clearingTakesItsPlace,
    /// That clearing runs.
    clearingRuns,
};

struct OverlapCase {
    const char* description;
    std::vector<Request> requests;
    const char* settled;
    /// How many tool runs there were in all (-1: not fixed), which shows where superseded sequences stopped.
    int runs;
};

class OverlappingRequests : public ::testing::TestWithParam<OverlapCase> {};

} // namespace

// Tools that take 150 ms each, as Windows' own do: a sequence asked for while another runs must neither
// interleave with it nor be overtaken by the command it still has in flight.
TEST_P(OverlappingRequests, EndAsTheLastRequestAskedOnceTheCommandsSettle) {
    FakePrograms fakes;
    testsupport::FakeWindowsSettings windows(fakes, 0.15);
    const EngineSettings settings = engineOn(fakes);
    Received received;
    // The client's engine and the exit-only one share the queue, as every copy of the settings does.
    PelmoraDesktop client([](const QString&) {}, [](const V2rayStatus&) {}, settings);
    PelmoraDesktop exitOnly([](const QString&) {}, [](const V2rayStatus&) {}, settings);
    std::optional<pelmora::SystemProxyQueue::Ticket> waitingClearing;
    std::optional<QCoro::Task<void>> clearing;
    for (const Request request : GetParam().requests) {
        switch (request) {
        case Request::set:
            runTask(client.setSystemProxy(proxy));
            break;
        case Request::clear:
            runTask(client.setSystemProxy(QString()));
            break;
        case Request::exitEngineClears:
            runTask(exitOnly.setSystemProxy(QString()));
            break;
        case Request::waitForALandedCommand:
            ASSERT_TRUE(spinUntil([&] { return windows.endedRuns() >= 1; }));
            break;
        case Request::clearingTakesItsPlace:
            waitingClearing = settings.systemProxy->reserve(QString());
            break;
        case Request::clearingRuns:
            clearing = pelmora::SystemProxyQueue::run(
                std::move(*waitingClearing),
                {settings.environment, settings.commandLimit, pelmora::MissingTool::isSkipped});
            break;
        }
    }
    if (clearing)
        runTask(std::move(*clearing));
    runTask(settings.systemProxy->settled());
    EXPECT_EQ(windows.proxy(), GetParam().settled);
    if (GetParam().runs >= 0) {
        EXPECT_EQ(fakes.calls().size(), static_cast<size_t>(GetParam().runs));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Queue, OverlappingRequests,
    ::testing::Values(
        // The set's first command was under way: it ends, then the set stops and the clear runs whole.
        OverlapCase{"connect then disconnect at once", {Request::set, Request::clear}, "cleared", 1 + 6},
        OverlapCase{"disconnect then connect at once",
                    {Request::clear, Request::set},
                    "set to socks://127.0.0.1:10315",
                    1 + 7},
        OverlapCase{"a replaced connection",
                    {Request::set, Request::clear, Request::set},
                    "set to socks://127.0.0.1:10315",
                    1 + 7},
        OverlapCase{"the quit's engine clears", {Request::set, Request::exitEngineClears}, "cleared", 1 + 6},
        OverlapCase{"a disconnect after the first setting landed",
                    {Request::set, Request::waitForALandedCommand, Request::clear},
                    "cleared",
                    -1},
        // Requests for the state that the newest one asks for cut nothing off: each runs whole in turn.
        OverlapCase{
            "a second clearing while one runs", {Request::clear, Request::exitEngineClears}, "cleared", 6 + 6},
        OverlapCase{
            "clearings before and after one that waits for its turn",
            {Request::clear, Request::clearingTakesItsPlace, Request::exitEngineClears, Request::clearingRuns},
            "cleared",
            6 + 6 + 6},
        OverlapCase{
            "a connect while a clearing waits for its turn",
            {Request::set, Request::clear, Request::clearingTakesItsPlace, Request::set, Request::clearingRuns},
            "set to socks://127.0.0.1:10315",
            1 + 7}),
    [](const ::testing::TestParamInfo<OverlapCase>& param) { return caseName(param.param.description); });

// killXray's clearing takes its place before its taskkill, which may hang: the clearings asked for before
// it must not stop for it.
TEST(SystemProxyQueue, AClearingThatWaitsForItsTurnHoldsBackNoClearingUnderWay) {
    FakePrograms fakes;
    testsupport::FakeWindowsSettings windows(fakes, 0.15);
    const EngineSettings settings = engineOn(fakes);
    PelmoraDesktop engine([](const QString&) {}, [](const V2rayStatus&) {}, settings);
    runTask(engine.setSystemProxy(proxy));
    runTask(settings.systemProxy->settled());
    runTask(engine.setSystemProxy(QString()));
    std::optional waiting = settings.systemProxy->reserve(QString());

    EXPECT_TRUE(spinUntil([&] { return windows.proxy() == "cleared" && windows.endedRuns() == 7 + 6; }))
        << windows.proxy();
    EXPECT_FALSE(settings.systemProxy->isSettled()) << "the waiting clearing still counts as under way";
    runTask(pelmora::SystemProxyQueue::run(
        std::move(*waiting), {settings.environment, settings.commandLimit, pelmora::MissingTool::isSkipped}));
    EXPECT_EQ(windows.endedRuns(), 7 + 6 + 6) << "and then runs whole";
    EXPECT_TRUE(settings.systemProxy->isSettled());
}

TEST(SystemProxyLimits, ACommandPastTheLimitIsEndedAndItsSequenceGoesOn) {
    FakePrograms fakes;
    testsupport::FakeWindowsSettings windows(fakes);
    fakes.addTool(QStringLiteral("netsh"), QStringLiteral("echo $$ > \"$FAKE_STATE/netsh.pid\"\nexec sleep 600"));
    EngineSettings settings = engineOn(fakes);
    settings.commandLimit = 2s; // far past a run of the other tools, even on a loaded machine
    Received received;
    PelmoraDesktop engine([](const QString&) {}, [](const V2rayStatus&) {}, settings);
    runTask(engine.setSystemProxy(QString()));
    runTask(settings.systemProxy->settled());
    EXPECT_EQ(fakes.callsOf(QStringLiteral("powershell")).size(), 2u) << "the commands after the hung one ran";
    const std::optional<qint64> pid = writtenPid(fakes, QStringLiteral("netsh.pid"));
    ASSERT_TRUE(pid);
    EXPECT_TRUE(spinUntil([&] { return !processExists(*pid); }));
}
