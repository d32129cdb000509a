// Starting and stopping the proxy core: the document on disk, the core's command line, its output, and
// which starts reuse a held core.
#include "child_process.h"
#include "engine_fixture.h"
#include "run_task.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

using namespace enginetest;
using testsupport::FakePrograms;
using testsupport::RecordedCall;
using testsupport::runTask;
using testsupport::spinFor;
using testsupport::spinUntil;

namespace {

// Each test gets a fresh FakePrograms folder holding the Windows tools, a long-running core and a
// program named tallyvex, plus an engine built on that folder.
class CoreProcessTest : public ::testing::Test {
protected:
    CoreProcessTest() {
        addWindowsTools(m_fakes);
        m_fakes.addApplicationProgram(QStringLiteral("xray"), longRunningCore);
        m_fakes.addApplicationProgram(QStringLiteral("tallyvex"));
    }

    QString configPath() const { return m_fakes.applicationFolder() + QStringLiteral("/config.json"); }

    // Reads the document the engine wrote. A file that cannot be opened yields "<missing>", so a
    // failed comparison shows a readable value.
    QByteArray configOnDisk() const {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The id of the running core stand-in, once it has written it.
    qint64 corePid() {
        const std::optional<qint64> pid = awaitPid(m_fakes, QStringLiteral("xray.pid"));
        // A core that never writes its id fails the current test; 0 is then returned so the caller
        // can go on.
        EXPECT_TRUE(pid);
        return pid.value_or(0);
    }

    FakePrograms m_fakes;
    Received m_received;
    // Declared last so m_fakes and m_received exist before the engine is built, because its
    // callbacks hold a reference to m_received.
    std::unique_ptr<PelmoraDesktop> m_engine = makeEngine(m_fakes, m_received);
};

} // namespace

TEST_F(CoreProcessTest, WritesTheDocumentAndStartsTheCoreOnIt) {
    struct Case {
        const char* name;
        QString document;
    };
    const Case cases[] = {
        {"non-ASCII text is written as UTF-8", QStringLiteral("{\n  \"tag\": \"سرور آلمان\"\n}")},
        {"an empty document is written empty", QString()},
    };
    // Each case builds its own folder and engine, so one case's config file and recorded calls
    // cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrograms fakes;
        addWindowsTools(fakes);
        fakes.addApplicationProgram(QStringLiteral("xray"), longRunningCore);
        Received received;
        auto engine = makeEngine(fakes, received);

        runTask(engine->startV2Ray(c.document));

        // The core must get the native-separator path of config.json, and the file must hold the
        // document's UTF-8 bytes unchanged.
        const QString path = QDir::toNativeSeparators(fakes.applicationFolder() + QStringLiteral("/config.json"));
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), c.document.toUtf8());
        // The core records its command line once it runs, a moment after it was started.
        EXPECT_TRUE(spinUntil([&] { return !fakes.callsOf(QStringLiteral("xray")).empty(); }));
        EXPECT_EQ(fakes.callsOf(QStringLiteral("xray")),
                  (std::vector<RecordedCall>{{"xray", {"run", "-c", path, "--disable-color"}}}));
        // A successful start leaves the engine in system-proxy mode.
        EXPECT_EQ(engine->connectionType(), ConnectionType::systemProxy);
    }
}

TEST_F(CoreProcessTest, StartAfterTheCoreWasKilledFromOutsideStartsANewCore) {
    runTask(m_engine->startV2Ray(QStringLiteral("{\"first\": 1}")));
    const qint64 pid = corePid();
    // Removed so that corePid waits for the next core's id instead of returning the killed one at
    // once.
    QFile::remove(m_fakes.stateFile(QStringLiteral("xray.pid")));

    // What taskkill does at sign-out: the core ends without the engine being told.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(spinUntil([&] { return !processExists(pid); }));

    runTask(m_engine->startV2Ray(QStringLiteral("{\"second\": 2}")));

    // The second start rewrites config.json and runs the core a second time under a different
    // process id.
    EXPECT_EQ(configOnDisk(), "{\"second\": 2}");
    EXPECT_TRUE(spinUntil([&] { return m_fakes.callsOf(QStringLiteral("xray")).size() == 2; }));
    const qint64 newPid = corePid();
    EXPECT_NE(newPid, pid);
    EXPECT_TRUE(processExists(newPid));
}

TEST_F(CoreProcessTest, StopKillsTheCoreClearsTheProxyAndReportsTheDisconnectedSample) {
    runTask(m_engine->startV2Ray(QStringLiteral("{}")));
    const qint64 pid = corePid();
    // The start makes two powershell calls; waiting for both first means the stop's calls are
    // counted from two.
    ASSERT_TRUE(spinUntil([&] { return m_fakes.callsOf(QStringLiteral("powershell")).size() == 2; }));

    runTask(m_engine->stopV2Ray());

    EXPECT_TRUE(spinUntil([&] { return !processExists(pid); }));
    ASSERT_FALSE(m_received.statuses.empty());
    // Compared by address: the last sample must be the shared disconnected instance itself.
    EXPECT_EQ(m_received.statusAddresses.back(), &V2rayStatus::disconnected());
    // The stop adds two more powershell calls and resets the winhttp proxy through netsh.
    EXPECT_TRUE(spinUntil([&] { return m_fakes.callsOf(QStringLiteral("powershell")).size() == 4; }));
    EXPECT_EQ(m_fakes.callsOf(QStringLiteral("netsh")).back().arguments,
              (QStringList{"winhttp", "reset", "proxy"}));

    // With the core gone, the next start runs a new one.
    QFile::remove(m_fakes.stateFile(QStringLiteral("xray.pid")));
    runTask(m_engine->startV2Ray(QStringLiteral("{}")));
    EXPECT_NE(corePid(), pid);
}

TEST_F(CoreProcessTest, StopWithoutACoreOnlyClearsAndReports) {
    runTask(m_engine->stopV2Ray());

    // Even with no core, the stop reports exactly one sample, the disconnected instance. It also
    // makes six tool calls, none of them to the core.
    EXPECT_EQ(m_received.statusAddresses, std::vector<const V2rayStatus*>{&V2rayStatus::disconnected()});
    EXPECT_TRUE(spinUntil([&] { return m_fakes.calls().size() == 6; }));
    EXPECT_TRUE(m_fakes.callsOf(QStringLiteral("xray")).empty());
}

TEST_F(CoreProcessTest, FailedStartTouchesNeitherStatusTimerNorProxy) {
    struct Case {
        const char* name;
        std::function<void(FakePrograms&)> breakIt;
    };
    // Two ways to make a start fail: deleting the core program, or putting a directory where
    // config.json must be written.
    const Case cases[] = {
        {"the core is missing",
         [](FakePrograms& f) {
             QFile::remove(f.applicationFolder() + QStringLiteral("/xray"));
         }},
        {"config.json cannot be written",
         [](FakePrograms& f) {
             QDir(f.applicationFolder()).mkdir(QStringLiteral("config.json"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePrograms fakes;
        addWindowsTools(fakes);
        fakes.addApplicationProgram(QStringLiteral("xray"), longRunningCore);
        fakes.addApplicationProgram(QStringLiteral("tallyvex"));
        c.breakIt(fakes);
        Received received;
        auto engine = makeEngine(fakes, received);

        // The failure must surface as an exception from the start task.
        EXPECT_THROW(runTask(engine->startV2Ray(QStringLiteral("{}"))), std::exception);
        // Gives any late tool call or status sample time to show up before the checks run.
        spinFor(200ms);
        EXPECT_TRUE(fakes.calls().empty());
        EXPECT_TRUE(received.statuses.empty());
    }
}

TEST_F(CoreProcessTest, ForwardsEveryOutputChunkWithThePrefix) {
    // Pauses between writes so each write arrives as a chunk of its own.
    m_fakes.addApplicationProgram(QStringLiteral("xray"), QStringLiteral("printf 'one\\ntwo\\n'; sleep 0.2\n"
                                                                         "printf 'ab'; sleep 0.2\n"
                                                                         "printf 'c\\n'; sleep 0.2\n"
                                                                         "printf 'err' >&2; sleep 0.2\n"
                                                                         "printf '\\330'; sleep 0.2\n"
                                                                         "printf '\\231'; sleep 0.2\n"
                                                                         "printf 'later'\n"
                                                                         "exec sleep 60"));
    // Each chunk is forwarded as its own log entry with the prefix, even when it ends mid-line
    // ("ab" then "c\n"). Standard error is forwarded the same way as standard output.
    runTask(m_engine->startV2Ray(QStringLiteral("{}")));

    // The two halves of a split character are each invalid alone: both chunks are lost, later ones arrive.
    const std::vector<QString> expected = {"[sing-box] one\ntwo\n", "[sing-box] ab", "[sing-box] c\n",
                                           "[sing-box] err", "[sing-box] later"};
    EXPECT_TRUE(spinUntil([&] { return m_received.logs.size() >= expected.size(); }));
    // Keeps spinning after five entries arrived, so that an unexpected extra entry would break the
    // exact comparison.
    spinFor(600ms);
    EXPECT_EQ(m_received.logs, expected);
}
