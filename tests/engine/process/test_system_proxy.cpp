// The Windows system proxy commands, run against recording stand-ins of reg, netsh, setx and powershell.
#include "engine_fixture.h"
#include "run_task.h"

#include <QFile>
#include <gtest/gtest.h>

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
