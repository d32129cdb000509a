// The application's lifecycle: the tray menu, the close request, and the quit sequence against recording
// Windows tools on the children's PATH.
#include "app/app_context.h"
#include "app/app_lifecycle.h"
#include "app/frame_controller.h"
#include "app/screen_state.h"
#include "app/stale_connection.h"
#include "async/detached.h"
#include "engine_fixture.h"
#include "fake_programs.h"
#include "fake_windows_settings.h"
#include "isolated_engine.h"
#include "platform/process_exit.h"
#include "platform/session_end.h"
#include "providers/state_providers.h"
#include "recording_settings.h"
#include "run_task.h"
#include "screens/home_state.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::FakePrograms;
using testsupport::RecordedCall;
using testsupport::spinUntil;
using zelvan::AppLifecycle;

// A closed port on this machine.
const QString kNoService = QStringLiteral("http://127.0.0.1:9");

// Takes the place of ending the process. Each call records its code and the milliseconds since the
// fixture started the clock, then runs onExit. Tests use onExit to snapshot the proxy and tool
// state at the moment the process would end.
class RecordingExit final : public zelvan::ProcessExit {
public:
    void exit(int code) override {
        codes.push_back(code);
        // Stays -1 until exit is called. The clock runs from fixture construction, so this value
        // includes the test's own setup time.
        afterMs = clock.elapsed();
        if (onExit)
            onExit();
    }
    std::vector<int> codes;
    qint64 afterMs = -1;
    QElapsedTimer clock;
    std::function<void()> onExit;
};

// A window that keeps only its title, a show count, the prevent-close flag and its registered
// listeners. Tests call those listeners directly to simulate a close request.
class FakeWindow final : public zelvan::WindowManager {
public:
    QCoro::Task<void> ensureInitialized() override { co_return; }
    QCoro::Task<void> waitUntilReadyToShow() override { co_return; }
    bool isFullScreen() const override { return false; }
    void setFullScreen(bool) override {}
    bool isMaximized() const override { return false; }
    void unmaximize() override {}
    bool isMinimized() const override { return false; }
    void restore() override {}
    void setSize(QSize) override {}
    void setMinimumSize(QSize) override {}
    void setMaximumSize(QSize) override {}
    void setTitleBarStyle(zelvan::TitleBarStyle, bool) override {}
    void setResizable(bool) override {}
    void setMaximizable(bool) override {}
    void setTitle(const QString& value) override { title = value; }
    void show() override { ++shows; }
    void focus() override {}
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    bool isPreventClose() const override { return preventClose; }
    void addListener(zelvan::WindowListener* listener) override { listeners.push_back(listener); }
    void removeListener(zelvan::WindowListener* listener) override { std::erase(listeners, listener); }

    QString title;
    int shows = 0;
    bool preventClose = false;
    std::vector<zelvan::WindowListener*> listeners;
};

// Keeps the last menu set, a pop-up count and its listeners. Tests call the stored listeners to
// simulate tray clicks.
class FakeTray final : public zelvan::TrayIcon {
public:
    void setContextMenu(const QList<zelvan::TrayMenuItem>& items) override { menu = items; }
    void popUpContextMenu() override { ++popUps; }
    void addListener(zelvan::TrayListener* listener) override { listeners.push_back(listener); }
    void removeListener(zelvan::TrayListener* listener) override { std::erase(listeners, listener); }

    QList<zelvan::TrayMenuItem> menu;
    int popUps = 0;
    std::vector<zelvan::TrayListener*> listeners;
};

// Puts recording Windows tools, plus taskkill, on the children's PATH and builds the engine
// settings on them. Owns the window, tray, frame and exit that make() hands to each AppLifecycle.
class LifecycleTest : public testing::Test {
protected:
    LifecycleTest() {
        enginetest::addWindowsTools(fakes);
        fakes.addTool(QStringLiteral("taskkill"));
        // Starting the clock here makes afterMs a lower-bounded figure, so the tests below only
        // assert minimums on it.
        exit.clock.start();
    }

    // step is the wait of each of the quit's two steps, and limit is the most the whole sequence
    // may take. The quit tests check both: two 200 ms steps end no earlier than about 400 ms, and
    // a hanging command ends at the limit.
    std::unique_ptr<AppLifecycle> make(std::chrono::milliseconds step, std::chrono::milliseconds limit) {
        auto lifecycle = std::make_unique<AppLifecycle>(&window, &tray, &frame, &exit, engine);
        lifecycle->setTimings({step, limit});
        return lifecycle;
    }

    /// What a home screen under this lifecycle uses; its lookups of the public address fail at once.
    zelvan::AppServices homeServices(testsupport::RecordingSettings& settings, AppLifecycle& lifecycle,
                                     zelvan::StateProviders* providers = nullptr) {
        return {.settings = &settings.settings(),
                .providers = providers,
                .frame = &frame,
                .lifecycle = &lifecycle,
                .processExit = &exit,
                .ipServiceHttp = kNoService,
                .ipServiceHttps = kNoService};
    }

    /// The runs of the four tools that change the proxy settings, started so far.
    std::size_t proxyToolRuns() const {
        // Compared with FakeWindowsSettings::endedRuns to show that every proxy command started
        // had also finished.
        std::size_t runs = 0;
        for (const char* tool : {"reg", "netsh", "setx", "powershell"})
            runs += fakes.callsOf(QString::fromLatin1(tool)).size();
        return runs;
    }

    FakePrograms fakes;
    /// What the lifecycle and the providers of a test use; copies share the one proxy queue, as in main.
    EngineSettings engine = testsupport::engineOn(fakes);
    FakeWindow window;
    FakeTray tray;
    zelvan::FrameController frame{false, 50ms};
    RecordingExit exit;
};

TEST_F(LifecycleTest, InitSetsInterceptionTitleAndTheThreeTrayItemsInOrder) {
    auto lifecycle = make(1s, 10s);
    testsupport::runTask(lifecycle->init());
    EXPECT_TRUE(window.preventClose);
    EXPECT_EQ(window.title, QStringLiteral("Zelvan"));
    ASSERT_EQ(tray.menu.size(), 3);
    EXPECT_EQ(tray.menu[0].label, QStringLiteral("Zelvan"));
    // The name item's key is empty, which is what a click on it passes in the tray test below, and
    // that click must not quit.
    EXPECT_TRUE(tray.menu[0].key.isEmpty());
    EXPECT_EQ(tray.menu[1].kind, zelvan::TrayMenuItemKind::separator);
    EXPECT_FALSE(tray.menu[1].enabled);
    EXPECT_EQ(tray.menu[2].key, QStringLiteral("exit_app"));
    EXPECT_EQ(tray.menu[2].label, QStringLiteral("بستن برنامه"));
}

// listen() must be idempotent, and only the exit_app key may start the quit.
TEST_F(LifecycleTest, TrayEventsShowPopUpAndOnlyExitAppQuits) {
    auto lifecycle = make(50ms, 5s);
    lifecycle->listen();
    lifecycle->listen();
    ASSERT_EQ(tray.listeners.size(), 1u) << "listening twice registers once";
    // Together the three events must give exactly one show and one pop-up. The click on the empty
    // key does nothing.
    tray.listeners[0]->onTrayIconMouseDown();
    tray.listeners[0]->onTrayIconRightMouseDown();
    tray.listeners[0]->onTrayMenuItemClick(QString()); // the product name
    EXPECT_EQ(window.shows, 1);
    EXPECT_EQ(tray.popUps, 1);
    // The 200 ms spin gives a wrongly started quit time to reach exit before the test checks that
    // none did.
    testsupport::spinFor(200ms);
    EXPECT_TRUE(exit.codes.empty());
    tray.listeners[0]->onTrayMenuItemClick(QStringLiteral("exit_app"));
    ASSERT_TRUE(spinUntil([this] { return !exit.codes.empty(); }, 60s));
    EXPECT_EQ(exit.codes, std::vector<int>{0});
}

TEST_F(LifecycleTest, QuitEndsOnlyOnceTheProxyIsClearedAndKeepsItsTwoSteps) {
    // Slow tools: a fixed two seconds cut the clear sequence off half-way.
    testsupport::FakeWindowsSettings windows(fakes, 0.3);
    auto lifecycle = make(200ms, 30s);
    std::string proxyAtExit;
    int endedAtExit = -1;
    std::size_t startedAtExit = 0;
    exit.onExit = [&] {
        proxyAtExit = windows.proxy();
        endedAtExit = windows.endedRuns();
        startedAtExit = proxyToolRuns();
    };
    testsupport::runTask(lifecycle->quit(), 60s);
    EXPECT_EQ(exit.codes, std::vector<int>{0});
    // The proxy must already be cleared at the moment exit is called, not just afterwards.
    EXPECT_EQ(proxyAtExit, "cleared");
    // Equal counts mean no proxy command started by the sequence was still running when the
    // process would end.
    EXPECT_EQ(endedAtExit, static_cast<int>(startedAtExit)) << "no command was still running at the end";
    // Two steps of 200 ms make 400 ms, and 380 allows the 5 % early firing of a coarse timer.
    EXPECT_GE(exit.afterMs, 380) << "two steps of 200 ms (a coarse timer may fire up to 5 % early)";
    // taskkill runs exactly once, forcibly and by image name.
    EXPECT_EQ(fakes.callsOf(QStringLiteral("taskkill")),
              (std::vector<RecordedCall>{{"taskkill", {"/f", "/im", "xray.exe"}}}));
}

TEST_F(LifecycleTest, QuitEndsAfterItsTwoStepsWhenTheCommandsAreQuick) {
    // A limit far beyond the wait for the sequence: reaching it would fail the wait below.
    auto lifecycle = make(300ms, std::chrono::hours(1));
    testsupport::runTask(lifecycle->quit(), std::chrono::minutes(2));
    EXPECT_EQ(exit.codes, std::vector<int>{0});
    EXPECT_GE(exit.afterMs, 540) << "two steps of 300 ms (a coarse timer may fire up to 5 % early)";
}

TEST_F(LifecycleTest, QuitEndsAtTheLimitWhenACommandHangs) {
    // powershell never returns on its own, so only the 1500 ms limit can end the sequence. 1400
    // allows for early timer firing.
    fakes.addTool(QStringLiteral("powershell"), QStringLiteral("exec sleep 3600"));
    auto lifecycle = make(100ms, 1500ms);
    testsupport::runTask(lifecycle->quit(), std::chrono::minutes(2));
    EXPECT_EQ(exit.codes, std::vector<int>{0});
    EXPECT_GE(exit.afterMs, 1400);
}

TEST_F(LifecycleTest, QuitRunsOnceWhenAskedTwice) {
    auto lifecycle = make(50ms, 10s);
    // The first quit is left running unawaited and the second is awaited. Both together must
    // produce one exit and one taskkill.
    zelvan::detached(lifecycle->quit());
    testsupport::runTask(lifecycle->quit());
    ASSERT_TRUE(spinUntil([this] { return !exit.codes.empty(); }));
    // A further 300 ms gives a duplicate sequence time to show up in the counts.
    testsupport::spinFor(300ms);
    EXPECT_EQ(exit.codes, std::vector<int>{0});
    EXPECT_EQ(fakes.callsOf(QStringLiteral("taskkill")).size(), 1u);
}

TEST_F(LifecycleTest, QuitDuringAConnectEndsItsCoreAndTheTeardownStartsNothing) {
    // The client's own connection is still starting its core when the user quits.
    fakes.addApplicationProgram(QStringLiteral("xray"),
                                QStringLiteral("echo $$ > \"$FAKE_STATE/xray.pid\"\nexec sleep 60"));
    fakes.addApplicationProgram(QStringLiteral("tallyvex"));
    auto gate = std::make_shared<enginetest::StartGate>();
    EngineSettings engineSettings = engine;
    // The core's start is routed through the gate, which holds the connect part-way until open()
    // is called.
    engineSettings.startCore = [gate](QProcess& process, QString program, QStringList arguments) {
        return enginetest::gatedStart(gate, process, std::move(program), std::move(arguments));
    };
    auto providers = std::make_unique<zelvan::StateProviders>(engineSettings);
    auto lifecycle = make(50ms, 10s);
    lifecycle->setProviders(providers.get());
    testsupport::RecordingSettings settings;
    zelvan::AppContext context(homeServices(settings, *lifecycle, providers.get()));
    auto home = std::make_unique<zelvan::HomeState>(&context);
    home->start();
    auto connecting = providers->v2ray().startV2Ray(QStringLiteral("{}"));
    // Waits until the connect is held at the gate. The core has already written its pid, so its
    // process exists at this point.
    ASSERT_TRUE(spinUntil([&] { return gate->waiting() == 1; }));
    const std::optional<qint64> corePid = enginetest::awaitPid(fakes, QStringLiteral("xray.pid"));
    ASSERT_TRUE(corePid);
    const qint64 pid = *corePid;

    // The quit starts while the connect is held. Opening the gate then lets the connect resume,
    // and it must fail with EngineStartCancelled instead of finishing.
    zelvan::detached(lifecycle->quit());
    gate->open();
    EXPECT_THROW(testsupport::runTask(std::move(connecting)), EngineStartCancelled);
    ASSERT_TRUE(spinUntil([this] { return !exit.codes.empty(); }));

    // The held core process must end as part of the quit.
    EXPECT_TRUE(spinUntil([&] { return !enginetest::processExists(pid); }));
    // No reg call ever names ProxyServer, so the cancelled connect never set the proxy.
    for (const RecordedCall& call : fakes.callsOf(QStringLiteral("reg")))
        EXPECT_FALSE(call.arguments.contains(QStringLiteral("ProxyServer"))) << "no proxy was set";

    // What main does after the sequence: the screens go, then the services.
    const std::size_t callsAtExit = fakes.calls().size();
    home.reset();
    lifecycle.reset();
    providers.reset();
    testsupport::spinFor(500ms);
    const std::vector<RecordedCall> calls = fakes.calls();
    // Only the calls after the exit count. The min keeps the offset within the list if it holds
    // fewer entries than before.
    EXPECT_EQ(std::vector<RecordedCall>(calls.begin() + std::ptrdiff_t(std::min(callsAtExit, calls.size())),
                                        calls.end()),
              std::vector<RecordedCall>{})
        << "nothing started a program after the quit sequence";
}

TEST_F(LifecycleTest, TheQuitWaitsForAClearingTheHomeScreenStarted) {
    // The first taskkill (the home screen's forced stop on an unusable account) hangs until released.
    fakes.addTool(QStringLiteral("taskkill"),
                  QStringLiteral("first=$(ls \"$FAKE_STATE\" | grep -c '^taskkill')\n"
                                 "touch \"$FAKE_STATE/taskkill.$$\"\n"
                                 "[ \"$first\" = 0 ] || exit 0\n"
                                 "while [ ! -e \"$FAKE_STATE/release\" ]; do sleep 0.02; done"));
    auto providers = std::make_unique<zelvan::StateProviders>(engine);
    auto lifecycle = make(50ms, 60s);
    lifecycle->setProviders(providers.get());
    testsupport::RecordingSettings settings;
    zelvan::AppContext context(homeServices(settings, *lifecycle, providers.get()));
    auto home = std::make_unique<zelvan::HomeState>(&context);
    home->start();
    const auto taskkills = [this] {
        return fakes.callsOf(QStringLiteral("taskkill")).size();
    };
    // Starting the home screen leads to the first taskkill, which then hangs.
    ASSERT_TRUE(spinUntil([&] { return taskkills() == 1; }));

    zelvan::detached(lifecycle->quit());
    // The quit's own taskkill returns at once. The 500 ms that follow show the quit is still
    // waiting on the home screen's hung clearing.
    ASSERT_TRUE(spinUntil([&] { return taskkills() == 2; })) << "the quit's own taskkill";
    testsupport::spinFor(500ms);
    EXPECT_TRUE(exit.codes.empty()) << "the home screen's clearing is still under way";

    // Creating the release file ends the first taskkill, which lets the quit reach exit.
    QFile release(fakes.stateFile(QStringLiteral("release")));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();
    ASSERT_TRUE(spinUntil([this] { return !exit.codes.empty(); }));
    const std::size_t callsAtExit = fakes.calls().size();
    home.reset();
    lifecycle.reset();
    providers.reset();
    testsupport::spinFor(300ms);
    // Teardown after the exit must start no new program, because the home screen's clearing had
    // already ended.
    EXPECT_EQ(fakes.calls().size(), callsAtExit) << "the home screen's clearing ended before the process did";
}

TEST_F(LifecycleTest, TheSessionsEndStopsAndClearsBeforeItsHandlerReturns) {
    // Windows ends the process as soon as its log-off handler returns; here a termination signal takes
    // its place, on the same path as in main.
    testsupport::FakeWindowsSettings windows(fakes, 0.15);
    auto lifecycle = make(std::chrono::hours(1), 30s); // the session's end skips the quit's waiting steps
    zelvan::SessionEndWatcher watcher;
    bool returned = false;
    std::string proxyAtReturn;
    int endedAtReturn = -1;
    std::size_t startedAtReturn = 0;
    // endSessionNow runs synchronously inside the handler. The snapshots taken right after it show
    // the state at the moment the handler returns.
    QObject::connect(&watcher, &zelvan::SessionEndWatcher::ending, [&] {
        lifecycle->endSessionNow();
        returned = true;
        proxyAtReturn = windows.proxy();
        endedAtReturn = windows.endedRuns();
        startedAtReturn = proxyToolRuns();
    });
    // The signal reaches the watcher's ending signal, the same path as in main.
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(spinUntil([&] { return returned; }, std::chrono::minutes(1)));
    EXPECT_EQ(exit.codes, std::vector<int>{0});
    // Even without the quit's steps, taskkill runs once and every proxy command has ended before
    // the handler returns.
    EXPECT_EQ(fakes.callsOf(QStringLiteral("taskkill")).size(), 1u);
    EXPECT_EQ(proxyAtReturn, "cleared");
    EXPECT_EQ(endedAtReturn, static_cast<int>(startedAtReturn)) << "every command had ended";
}

TEST_F(LifecycleTest, TheSessionsEndReturnsAtTheLimitWhenACommandHangs) {
    fakes.addTool(QStringLiteral("powershell"), QStringLiteral("exec sleep 3600"));
    auto lifecycle = make(std::chrono::hours(1), 1500ms);
    // Blocks until the limit ends the hanging command, so exit has already been called when the
    // call returns.
    lifecycle->endSessionNow();
    EXPECT_EQ(exit.codes, std::vector<int>{0});
    EXPECT_GE(exit.clock.elapsed(), 1400);
}

// Selects which of the two ways of ending the parameterised test uses.
enum class Ending { quit, sessionEnd };

class EndingWithAHungTaskkill : public LifecycleTest, public testing::WithParamInterface<Ending> {
protected:
    /// The process id of the one taskkill, once it has started.
    std::optional<qint64> taskkillPid() const {
        // Read from the pid file that the hanging taskkill script below writes as it starts.
        return enginetest::writtenPid(fakes, QStringLiteral("taskkill.pid"));
    }
};

// Connected through the providers' engine, with the lifecycle given the providers' own settings as main
// gives them: one proxy queue. The proxy tools take 150 ms, so one clearing sequence outlasts the quit's
// step, and taskkill never ends on its own; both limits are equal, as in the client.
TEST_P(EndingWithAHungTaskkill, LeavesTheProxyOffBeforeTheProcessEndsWithoutWaitingForTheTaskkill) {
    testsupport::FakeWindowsSettings windows(fakes, 0.15);
    fakes.addTool(QStringLiteral("taskkill"), QStringLiteral("echo $$ > \"$FAKE_STATE/taskkill.pid\"\n"
                                                             "exec sleep 3600"));
    fakes.addApplicationProgram(QStringLiteral("xray"), enginetest::longRunningCore);
    fakes.addApplicationProgram(QStringLiteral("tallyvex"));
    constexpr auto limit = 8s; // several clearing sequences, even on a loaded machine
    engine.commandLimit = limit;
    zelvan::StateProviders providers{engine};
    auto lifecycle = make(200ms, limit);
    lifecycle->setProviders(&providers);
    testsupport::runTask(providers.v2ray().startV2Ray(QStringLiteral("{}")));
    // Waits for the proxy changes of the connect to finish, so the check sees the proxy as set.
    testsupport::runTask(engine.systemProxy->settled());
    ASSERT_EQ(windows.proxy(), "set to socks://127.0.0.1:10315");

    // The first moment the settings are off: the taskkill must still be hanging then.
    std::optional<bool> taskkillHungWhenCleared;
    QTimer watch;
    // Every 10 ms, until the proxy is first seen as cleared, checks whether taskkill is still
    // running at that moment. The guard records only the first sighting.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (taskkillHungWhenCleared || windows.proxy() != "cleared")
            return;
        const std::optional<qint64> pid = taskkillPid();
        taskkillHungWhenCleared = pid && enginetest::processExists(*pid);
    });
    watch.start(10ms);
    std::string proxyAtExit;
    exit.onExit = [&] {
        proxyAtExit = windows.proxy();
    };
    // quit() runs unawaited while the test waits for exit, whereas endSessionNow blocks until its
    // run is over.
    if (GetParam() == Ending::quit)
        zelvan::detached(lifecycle->quit());
    else
        lifecycle->endSessionNow(); // returns once the run has ended
    ASSERT_TRUE(spinUntil([this] { return !exit.codes.empty(); }, 60s));

    EXPECT_EQ(proxyAtExit, "cleared") << "all seven settings, as the process ends";
    // Staying empty would mean the cleared state was never observed. false would mean taskkill had
    // already ended when the proxy was cleared.
    EXPECT_EQ(taskkillHungWhenCleared, std::optional(true)) << "no clearing waited for the taskkill";
    const std::optional<qint64> pid = taskkillPid();
    ASSERT_TRUE(pid);
    // The hanging taskkill is ended once its command limit is reached.
    EXPECT_TRUE(spinUntil([&] { return !enginetest::processExists(*pid); })) << "ended at its limit";
}

// Names each instance after its ending, for readable test names.
INSTANTIATE_TEST_SUITE_P(Endings, EndingWithAHungTaskkill, testing::Values(Ending::quit, Ending::sessionEnd),
                         [](const testing::TestParamInfo<Ending>& info) {
                             return info.param == Ending::quit ? "Quit" : "SessionEnd";
                         });

// The loop ends without the quit sequence when the window is closed before a home screen intercepts the
// close: here while the start-up clears a connected flag that a crash left on.
class LoopEndTest : public LifecycleTest {
protected:
    /// The client as main makes it, its start-up clearing under way.
    void startUpWithAStaleFlag() {
        // The connected flag is left on, as after a crash, so the start-up clearing has work to
        // do.
        settings.presetFlag(QStringLiteral("isConnectWin"), true);
        providers = std::make_unique<zelvan::StateProviders>(engine);
        lifecycle = make(1s, 10s);
        lifecycle->setProviders(providers.get());
        startUp = std::make_unique<zelvan::StaleConnection>(settings.settings(), *providers);
        // Starts the clearing and returns without waiting for it to finish.
        startUp->clearAtStartUp();
    }

    testsupport::RecordingSettings settings;
    std::unique_ptr<zelvan::StateProviders> providers;
    std::unique_ptr<AppLifecycle> lifecycle;
    std::unique_ptr<zelvan::StaleConnection> startUp;
};

TEST_F(LoopEndTest, WithoutTheQuitTheStartUpClearingFinishesFirst) {
    testsupport::FakeWindowsSettings windows(fakes, 0.15);
    startUpWithAStaleFlag();
    // Waits until the clearing is under way, marked by its taskkill, before the loop ends.
    ASSERT_TRUE(spinUntil([this] { return !fakes.callsOf(QStringLiteral("taskkill")).empty(); }));

    testsupport::runTask(lifecycle->afterEventLoop());
    EXPECT_EQ(windows.proxy(), "cleared");
    EXPECT_EQ(windows.endedRuns(), static_cast<int>(proxyToolRuns())) << "no command was still running";
    // afterEventLoop finishes the clearing but never calls exit: the event loop is already over.
    EXPECT_TRUE(exit.codes.empty()) << "the loop has ended already";
}

TEST_F(LoopEndTest, WaitsForTheProxyAtMostOneCommandLimit) {
    // Three of the clearing's commands hang, each until it is ended at the limit.
    testsupport::FakeWindowsSettings windows(fakes);
    windows.hold(QStringLiteral("reg"));
    windows.hold(QStringLiteral("powershell"));
    // With the held tools, the wait for the proxy must stop at this 1500 ms limit.
    engine.commandLimit = 1500ms;
    startUpWithAStaleFlag();

    testsupport::runTask(lifecycle->afterEventLoop());
    EXPECT_FALSE(engine.systemProxy->isSettled()) << "it gave up at the limit";
    // Releasing lets the held runs finish, and awaiting settled keeps the test from ending while
    // they are under way.
    windows.release();
    testsupport::runTask(engine.systemProxy->settled());
}

TEST_F(LifecycleTest, TheEndOfTheLoopStopsAConnectionButRunsNothingForAnIdleEngine) {
    testsupport::FakeWindowsSettings windows(fakes);
    fakes.addApplicationProgram(QStringLiteral("xray"), enginetest::longRunningCore);
    fakes.addApplicationProgram(QStringLiteral("tallyvex"));
    zelvan::StateProviders providers{engine};
    auto lifecycle = make(1s, 10s);
    lifecycle->setProviders(&providers);
    // Connected, then disconnected: the sign-in screen after a sign-out.
    testsupport::runTask(providers.v2ray().startV2Ray(QStringLiteral("{}")));
    testsupport::runTask(providers.v2ray().stopV2Ray());
    testsupport::runTask(engine.systemProxy->settled());
    // The baseline after a full connect and disconnect, so any later call would come from
    // afterEventLoop.
    const std::size_t callsWhenIdle = fakes.calls().size();
    testsupport::runTask(lifecycle->afterEventLoop());
    EXPECT_EQ(fakes.calls().size(), callsWhenIdle) << "no clearing for an engine that holds nothing";

    // Connected when the loop ends: the connection is stopped and its clearing finishes first.
    QFile::remove(fakes.stateFile(QStringLiteral("xray.pid")));
    testsupport::runTask(providers.v2ray().startV2Ray(QStringLiteral("{}")));
    const std::optional<qint64> core = enginetest::awaitPid(fakes, QStringLiteral("xray.pid"));
    ASSERT_TRUE(core);
    // With a live connection, afterEventLoop stops it and waits for the proxy clearing before it
    // returns.
    testsupport::runTask(lifecycle->afterEventLoop());
    EXPECT_EQ(windows.proxy(), "cleared");
    EXPECT_TRUE(spinUntil([&] { return !enginetest::processExists(*core); }));
}

TEST_F(LifecycleTest, AfterTheQuitTheEndOfTheLoopStartsNothingMore) {
    zelvan::StateProviders providers{engine};
    auto lifecycle = make(50ms, 10s);
    lifecycle->setProviders(&providers);
    testsupport::runTask(lifecycle->quit());
    ASSERT_EQ(exit.codes, std::vector<int>{0});
    const std::size_t callsAtExit = fakes.calls().size();
    // After a completed quit, the end of the loop must start nothing.
    testsupport::runTask(lifecycle->afterEventLoop());
    testsupport::spinFor(200ms);
    EXPECT_EQ(fakes.calls().size(), callsAtExit);
}

TEST_F(LifecycleTest, AnEngineFirstMadeDuringTheQuitIsClosedFromBirth) {
    fakes.addApplicationProgram(QStringLiteral("xray"), QStringLiteral("exec sleep 60"));
    fakes.addApplicationProgram(QStringLiteral("tallyvex"));
    // The quit begins before anything has used the engine, so the engine is first touched while
    // the quit is already under way.
    zelvan::StateProviders providers{engine}; // nothing has used the engine yet
    auto lifecycle = make(300ms, 30s);
    lifecycle->setProviders(&providers);
    zelvan::detached(lifecycle->quit());
    // A row tap or the automatic choice in the quit's two seconds.
    EXPECT_THROW(testsupport::runTask(providers.v2ray().startV2Ray(QStringLiteral("{}"))), EngineStartCancelled);
    ASSERT_TRUE(spinUntil([this] { return !exit.codes.empty(); }));
    EXPECT_TRUE(fakes.callsOf(QStringLiteral("xray")).empty());
    for (const RecordedCall& call : fakes.callsOf(QStringLiteral("reg")))
        EXPECT_FALSE(call.arguments.contains(QStringLiteral("ProxyServer"))) << "no proxy was set";
}

TEST_F(LifecycleTest, QuitGoesOnPastAMissingTool) {
    // An empty set of programs: every tool the quit tries to run is missing.
    FakePrograms bare; // no Windows tools at all
    AppLifecycle lifecycle(&window, &tray, &frame, &exit, testsupport::engineOn(bare));
    lifecycle.setTimings({50ms, 5s});
    // The quit must still reach exit 0 well within 10 s despite the missing tools.
    testsupport::runTask(lifecycle.quit(), 10s);
    EXPECT_EQ(exit.codes, std::vector<int>{0});
}

TEST_F(LifecycleTest, CloseRemovesTheOverlayFirstThenAsksAndNoKeepsEverything) {
    auto lifecycle = make(50ms, 5s);
    testsupport::runTask(lifecycle->init());
    lifecycle->listen();
    zelvan::ScreenState screen;
    frame.attach(&screen);
    // The screen asks the frame for its loading overlay, which the close request must then remove
    // before asking.
    emit screen.loadingOverlayRequested(true);
    ASSERT_TRUE(frame.loadingShown());
    // Simulates the close button through the listener that listen() registered.
    window.listeners[0]->onWindowClose();
    ASSERT_TRUE(spinUntil([&] { return lifecycle->closeDialogShown(); }, 60s));
    EXPECT_FALSE(frame.loadingShown());
    // Answering no hides the dialog and leaves the process running.
    lifecycle->answerCloseDialog(false);
    EXPECT_FALSE(lifecycle->closeDialogShown());
    testsupport::spinFor(200ms);
    EXPECT_TRUE(exit.codes.empty());
}

TEST_F(LifecycleTest, AfterTheHomeScreenHasGoneCloseStillAsksAndQuitKeepsTheConnectedFlag) {
    testsupport::RecordingSettings settings;
    auto lifecycle = make(50ms, 5s);
    zelvan::AppContext context(homeServices(settings, *lifecycle));
    auto home = std::make_unique<zelvan::HomeState>(&context);
    home->start();
    // Waits for the home screen's start to turn on close interception.
    ASSERT_TRUE(spinUntil([&] { return window.preventClose; }, 60s));
    home.reset(); // sign-out or a removed account: the home screen goes
    settings.presetFlag(QStringLiteral("isConnectWin"), true);

    // With the home screen gone, the only window listener left is the lifecycle's own.
    ASSERT_EQ(window.listeners.size(), 1u) << "the lifecycle keeps listening at the application's level";
    window.listeners[0]->onWindowClose();
    ASSERT_TRUE(spinUntil([&] { return lifecycle->closeDialogShown(); }, 60s));
    // Answering yes runs the quit, which reaches exit 0.
    lifecycle->answerCloseDialog(true);
    ASSERT_TRUE(spinUntil([this] { return !exit.codes.empty(); }, 60s));
    EXPECT_EQ(exit.codes, std::vector<int>{0});
    // The flag set just before the close is still on after the quit.
    EXPECT_TRUE(settings.flag(QStringLiteral("isConnectWin"))) << "quitting leaves the flag as it was";
}

TEST_F(LifecycleTest, CloseWithoutInterceptionAsksNothing) {
    // init() is never called, so the window's preventClose stays false. A close then shows no
    // dialog.
    auto lifecycle = make(50ms, 5s);
    lifecycle->listen();
    window.listeners[0]->onWindowClose();
    testsupport::spinFor(100ms);
    EXPECT_FALSE(lifecycle->closeDialogShown());
}

} // namespace
