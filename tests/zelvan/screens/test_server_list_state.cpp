// The server list's state against the scripted backend, a real engine and a fake delay tester and core.
#include "app/stale_connection.h"
#include "fake_backend.h"
#include "fake_windows_settings.h"
#include "isolated_engine.h"
#include "pelmora_desktop.h"
#include "run_task.h"
#include "server_list_fixture.h"
#include "store/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;
using screentest::serverItem;
using screentest::testLink;
using testsupport::jsonReply;
using testsupport::runTask;
using testsupport::spinFor;
using testsupport::spinUntil;
using View = zelvan::ServerLocationState::View;

// Linear search; the event lists stay short, and tests only ask whether an event happened at some
// point.
bool contains(const std::vector<std::string>& events, const std::string& wanted) {
    return std::find(events.begin(), events.end(), wanted) != events.end();
}

// A core stand-in that stays up and leaves its process id where the test finds it.
const QString kCore = QStringLiteral("echo $$ >> \"$FAKE_STATE/cores\"\nexec sleep 60");

// The fixture is listed before testing::Test, so it is built first and its backend, programs,
// settings, providers and events already exist when each test body runs.
class ServerListStateTest : public screentest::ServerListFixture, public testing::Test {
protected:
    /// Opens the screen on a list answer and waits until it is shown.
    std::unique_ptr<zelvan::ServerLocationState> openOn(const ordered_json& confs) {
        // The list answer must be queued before open(), because opening sends the first list
        // request at once.
        answerWithServers(confs);
        auto state = open();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. A screen that never reaches online is reported, and the state is
        // still returned.
        EXPECT_TRUE(spinUntil([&] { return state->view() == View::online; }));
        return state;
    }
    // Installs kCore as the application's "xray" program. Because kCore ends in exec, the pid it
    // records is the one that later sleeps, so a stopped core's /proc entry disappears.
    void addCore() { programs.addApplicationProgram(QStringLiteral("xray"), kCore); }
    QStringList corePids() const {
        QFile file(programs.stateFile(QStringLiteral("cores")));
        // Each started core appends one line. A missing file means no core has ever started, so
        // the result is an empty list and not an error.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
};

// The first opening of a run starts in offline; a later opening starts in loadingWidget. Views are
// read right after open(), before any answer is processed.
TEST_F(ServerListStateTest, ViewsFollowTheAnswersAndTheFirstOpeningsOutcome) {
    backend.enqueueFor(QStringLiteral("getWServers"),
                       jsonReply({{"result", "success"}, {"confs", ordered_json::array()}}));
    auto first = open();
    EXPECT_EQ(first->view(), View::offline); // nothing loaded yet in this run
    ASSERT_TRUE(spinUntil([&] { return first->view() == View::online; }));
    // The first request's form fields in sent order. The password is empty because the fixture
    // stores none.
    EXPECT_EQ(backend.formFields(0), (QList<std::pair<QString, QString>>{
                                         {"username", "ali"}, {"password", ""}, {"method", "getWServers"}}));
    // Resetting destroys the screen before the next open(), so no two states share the backend
    // queue.
    first.reset();

    // The second opening waits with the loading widget; a blocked answer then shows its rows alone.
    backend.enqueueFor(QStringLiteral("getWServers"), jsonReply({{"result", "suspended"}}));
    auto second = open();
    EXPECT_EQ(second->view(), View::loadingWidget);
    ASSERT_TRUE(spinUntil([&] { return second->accountSuspended(); }));
    EXPECT_EQ(second->view(), View::offline);
    // A blocked answer replaces the rows with these two message rows.
    EXPECT_EQ(rowNames(*second), (std::vector<std::string>{"اکانت شما مسدود میباشد", "Your account is blocked"}));
    second.reset();

    // An unrecognised result word leaves the third opening in offline immediately.
    backend.enqueueFor(QStringLiteral("getWServers"), jsonReply({{"result", "no such word"}}));
    auto third = open();
    EXPECT_EQ(third->view(), View::offline);
}

// On a refresh, a blocked answer appends its two message rows after the rows already shown instead
// of replacing them. For example, one server row becomes three rows.
TEST_F(ServerListStateTest, ARefreshAnsweredBlockedKeepsTheRowsAndAddsTwo) {
    auto state = openOn({serverItem("1", "mci", testLink("a"))});
    backend.enqueueFor(QStringLiteral("getWServers"), jsonReply({{"result", "EndGB"}}));
    state->refresh();
    ASSERT_TRUE(spinUntil([&] { return state->volumeEnded(); }));
    EXPECT_EQ(rowNames(*state),
              (std::vector<std::string>{"server 1", "حجم شما به پایان رسیده است", "End volume"}));
    EXPECT_EQ(state->view(), View::offline);
}

TEST_F(ServerListStateTest, AFailedOrHungRequestShowsTheConnectionError) {
    // A 500 status counts as a failure even though its body says success.
    backend.enqueueFor(QStringLiteral("getWServers"), jsonReply({{"result", "success"}}, 500));
    auto state = open();
    ASSERT_TRUE(spinUntil([&] { return contains(events, "toast error: خطا در برقراری ارتباط با سرور."); }));
    EXPECT_EQ(state->view(), View::offline);
    events.clear();
    // An answer later than the time limit: the request is closed and told the same way.
    testsupport::HttpResponse late = jsonReply({{"result", "success"}, {"confs", ordered_json::array()}});
    late.delay = 5s;
    backend.enqueueFor(QStringLiteral("getWServers"), late);
    // A 200ms limit against a 5s delay forces the timeout path. The spin below allows up to 60s
    // for the toast.
    state->setTimings({.requestLimit = 200ms});
    state->refresh();
    ASSERT_TRUE(spinUntil([&] { return contains(events, "toast error: خطا در برقراری ارتباط با سرور."); }, 60s));
    // After a timed-out reload the list is not marked ready.
    EXPECT_FALSE(state->listReady());
}

// The tap checks its guards by priority: volume ended, then days ended, then suspended, then
// operator access. Each case applies its blocked words cumulatively through refreshes, so only the
// highest-priority toast may appear. No tap may start a delay test.
TEST_F(ServerListStateTest, RowTapGuardsInOrder) {
    struct Case {
        std::vector<const char*> blockedWords;
        const char* row;
        std::string toast;
    };
    const Case cases[] = {
        {{"suspended", "EndDay", "EndGB"}, "mine", "toast info: حجم اکانت شما تمام شده است"},
        {{"suspended", "EndDay"}, "mine", "toast info: زمان اکانت شما تمام شده است"},
        {{"suspended"}, "mine", "toast warning: اکانت شما مسدود میباشد"},
        {{}, "theirs", "toast info: شما دسترسی ندارید اکانت خود را ارتقا دهید"},
    };
    for (const Case& c : cases) {
        auto state =
            openOn({serverItem("1", "mci", testLink("mine")), serverItem("2", "irancell", testLink("theirs"))});
        // Each word needs its own refresh, and the short spin lets the answer land before the next
        // word is queued.
        for (const char* word : c.blockedWords) {
            backend.enqueueFor(QStringLiteral("getWServers"), jsonReply({{"result", word}}));
            state->refresh();
            ASSERT_TRUE(backend.waitForRequests(1));
            spinFor(100ms);
        }
        events.clear();
        // Row 0 is the account's own operator's server; row 1 belongs to another operator.
        state->tapRow(std::string(c.row) == "mine" ? 0 : 1);
        spinFor(100ms);
        EXPECT_EQ(events, std::vector<std::string>{c.toast}) << c.toast;
        EXPECT_TRUE(programs.callsOf(QStringLiteral("xray-knife")).empty());
    }
}

TEST_F(ServerListStateTest, ATapOnAnAnsweringRowConnectsStoresAndCloses) {
    // setDelay("mine", "301") makes the row show 150. Across these tests the expected delay is
    // half the configured value, rounded down (301 gives 150, 2400 gives 1200).
    addCore();
    setDelay("mine", "301");
    auto state = openOn({serverItem("1", "mci", testLink("mine"))});
    events.clear();
    state->tapRow(0);
    // "pop" marks the screen closing itself after a successful connection.
    ASSERT_TRUE(spinUntil([&] { return contains(events, "pop"); }));
    EXPECT_EQ(rowDelays(*state), std::vector<long long>{150});
    EXPECT_EQ(providers.lastPing(), 150);
    EXPECT_EQ(providers.v2ray().state(), EngineState::running);
    EXPECT_TRUE(settings.flag(QStringLiteral("isConnectWin")));
    // The chosen server is stored after the pop, so the test polls for it instead of checking at
    // once.
    ASSERT_TRUE(spinUntil([&] { return settings.settings().vpnClass().has_value(); }));
    EXPECT_EQ(settings.settings().vpnClass()->id, "1");
    EXPECT_FALSE(settings.settings().vpnClass()->ping) << "the record as it was drawn";
    EXPECT_TRUE(contains(events, "overlay toast: متصل شدید"));
    // Stops the sleeping core so it does not outlive the test.
    runTask(providers.v2ray().stopV2Ray());
}

TEST_F(ServerListStateTest, ATapOnASilentRowSaysOfflineAndConnectsNothing) {
    addCore();
    auto state = openOn({serverItem("1", "mci", testLink("silent"))});
    state->tapRow(0);
    ASSERT_TRUE(spinUntil([&] { return contains(events, "overlay toast: سرور آفلاین است دوباره تست کنید"); }));
    // -1 marks a row that was tested and gave no delay; no core process was started.
    EXPECT_EQ(rowDelays(*state), std::vector<long long>{-1});
    EXPECT_TRUE(corePids().isEmpty());
}

// No addCore, so the engine cannot start its core. The flag is preset to true to show that the
// failure turns it off.
TEST_F(ServerListStateTest, ACoreThatCannotStartGivesTheErrorToastAndStays) {
    setDelay("mine", "40"); // no core program in the application folder
    settings.presetFlag(QStringLiteral("isConnectWin"), true);
    auto state = openOn({serverItem("1", "mci", testLink("mine"))});
    events.clear();
    state->tapRow(0);
    ASSERT_TRUE(
        spinUntil([&] { return contains(events, "toast error: سرور متصل نشد لطفا سرور دیگری انتخاب کنید"); }));
    // Gives any late pop or success toast time to appear before the negative checks.
    spinFor(100ms);
    EXPECT_FALSE(contains(events, "pop"));
    EXPECT_FALSE(contains(events, "overlay toast: متصل شدید"));
    EXPECT_FALSE(settings.flag(QStringLiteral("isConnectWin")));
}

TEST_F(ServerListStateTest, PickingAnotherServerReplacesTheRunningCore) {
    addCore();
    setDelay("b", "20");
    // Starts a first core directly, so one pid is recorded before the screen exists.
    runTask(providers.v2ray().startV2Ray(QStringLiteral("{}"))); // server A's core, not yet reported connected
    ASSERT_TRUE(spinUntil([&] { return corePids().size() == 1; }));
    auto state = openOn({serverItem("2", "mci", testLink("b"))});
    state->tapRow(0);
    // The tap starts a second core; both pids are recorded and the older one's process must then
    // end.
    ASSERT_TRUE(spinUntil([&] { return corePids().size() == 2; }));
    const QString first = corePids().at(0);
    EXPECT_TRUE(spinUntil([&] { return !QFile::exists(QStringLiteral("/proc/") + first); }))
        << "server A's core is stopped";
    runTask(providers.v2ray().stopV2Ray());
}

TEST_F(ServerListStateTest, AConnectionMadeWhileTheStartUpClearsAStaleFlagKeepsTheFlagAndTheProxy) {
    addCore();
    setDelay("mine", "40");
    // taskkill and FakeWindowsSettings stand in for the Windows commands that StaleConnection's
    // clearing runs.
    programs.addTool(QStringLiteral("taskkill"));
    testsupport::FakeWindowsSettings windows(programs);
    windows.hold(QStringLiteral("powershell"));                // a slow PowerShell holds the clearing's end
    settings.presetFlag(QStringLiteral("isConnectWin"), true); // left on by a crash
    zelvan::StaleConnection stale(settings.settings(), providers);
    int clearingMoments = 0; // its beginning and its end
    QObject::connect(&stale, &zelvan::StaleConnection::flagIsStaleChanged, [&] { ++clearingMoments; });
    // Starts the stale-flag clearing, which stalls on the held PowerShell call. The wait below
    // confirms that the clearing is mid-way before the tap.
    stale.clearAtStartUp();
    ASSERT_TRUE(spinUntil([&] { return !programs.callsOf(QStringLiteral("powershell")).empty(); }));

    auto state = openOn({serverItem("1", "mci", testLink("mine"))});
    state->tapRow(0);
    ASSERT_TRUE(spinUntil([&] { return contains(events, "pop"); })) << "connected while the clearing runs";
    windows.release();
    // Waits for both the start and the end signal, so the clearing has fully finished before its
    // effect is checked.
    ASSERT_TRUE(spinUntil([&] { return clearingMoments == 2; }));
    // The system-proxy change completes asynchronously, so it must settle before windows.proxy()
    // is read.
    runTask(providers.engineSettings().systemProxy->settled());
    // The clearing must not undo a connection made while it ran: the flag stays on and the proxy
    // still points at the local socks port.
    EXPECT_TRUE(settings.flag(QStringLiteral("isConnectWin"))) << "the connection owns the flag";
    EXPECT_EQ(windows.proxy(), "set to socks://127.0.0.1:10315");
    EXPECT_EQ(providers.v2ray().state(), EngineState::running);
    runTask(providers.v2ray().stopV2Ray());
}

TEST_F(ServerListStateTest, SpeedTestRunsOneTesterAtATimeAndSortsInDelayOrder) {
    setDelay("a", "900");
    setDelay("b", "100");
    setDelay("d", "100");
    // Row 3 ("c") has no configured delay and row 4 uses an ssr link, which is never tested.
    const ordered_json confs = {serverItem("1", "mci", testLink("a")), serverItem("2", "irancell", testLink("b")),
                                serverItem("3", "mci", testLink("c")), serverItem("4", "mci", "ssr://127.0.0.1:9"),
                                serverItem("5", "mci", testLink("d"))};
    auto state = openOn(confs);
    // The speed test reloads the list first, so a second answer must be queued.
    answerWithServers(confs);
    state->startSpeedTest();
    // Starting the test first reloads the list, which clears the ready state.
    EXPECT_FALSE(state->listReady());
    ASSERT_TRUE(spinUntil([&] { return !state->speedTestIdle(); }));
    ASSERT_TRUE(spinUntil([&] { return state->speedTestIdle(); }));
    // overlappingTests() counts delay testers that ran concurrently; zero means they ran strictly
    // one after another.
    EXPECT_EQ(overlappingTests(), 0);
    EXPECT_EQ(programs.callsOf(QStringLiteral("xray-knife")).size(), 4u) << "the ssr row is not tested";
    // Sorted by ascending delay, with ties kept in list order (server 2 before server 5 at 50).
    // The failed row (-1) comes next and the untested ssr row (-2) comes last.
    EXPECT_EQ(rowNames(*state),
              (std::vector<std::string>{"server 2", "server 5", "server 1", "server 3", "server 4"}));
    EXPECT_EQ(rowDelays(*state), (std::vector<long long>{50, 50, 450, -1, -2}));
}

TEST_F(ServerListStateTest, ATesterThatHangsIsEndedAtTheLimit) {
    setDelay("h1", "hang");
    setDelay("h2", "hang");
    auto state = openOn({serverItem("1", "mci", testLink("h1")), serverItem("2", "mci", testLink("h2"))});
    // delayLimit bounds each tester, and the short pause keeps two hanging testers within the
    // spin's time.
    state->setTimings({.delayLimit = 1500ms, .speedTestPause = 10ms});
    answerWithServers({serverItem("1", "mci", testLink("h1")), serverItem("2", "mci", testLink("h2"))});
    state->startSpeedTest();
    ASSERT_TRUE(spinUntil([&] { return !state->speedTestIdle(); }));
    ASSERT_TRUE(spinUntil([&] { return state->speedTestIdle(); }));
    EXPECT_EQ(rowDelays(*state), (std::vector<long long>{-1, -1}));
    // The pids of testers that hung; each must be killed once its limit passes.
    const QStringList hung = hungTesters();
    ASSERT_EQ(hung.size(), 2);
    for (const QString& pid : hung)
        EXPECT_TRUE(spinUntil([&] { return !QFile::exists(QStringLiteral("/proc/") + pid); }))
            << "tester " << pid.toStdString();
}

TEST_F(ServerListStateTest, AutomaticChoicePicksTheSmallestOwnDelayPastRejectedLinks) {
    addCore();
    setDelay("slow", "160");
    setDelay("fast", "80");
    setDelay("other", "2");
    // The wireguard and ssr rows are rejected, and irancell rows are skipped, so only rows 2, 3
    // and 4 are measured. Row 3 wins with 80/2 = 40, and row 4 ("dead") fails.
    const ordered_json confs = {serverItem("1", "irancell", "wireguard://k@127.0.0.1:9#w"),
                                serverItem("2", "mci", testLink("slow")),
                                serverItem("3", "mci", testLink("fast")),
                                serverItem("4", "mci", testLink("dead")),
                                serverItem("5", "irancell", testLink("other")),
                                serverItem("6", "mci", "ssr://127.0.0.1:9#s")};
    auto state = openOn(confs);
    answerWithServers(confs);
    events.clear();
    state->startAutoSelect();
    // The choosing state is set synchronously by startAutoSelect.
    EXPECT_TRUE(state->autoSelecting());
    ASSERT_TRUE(spinUntil([&] { return contains(events, "pop"); }));
    EXPECT_EQ(providers.lastPing(), 40);
    ASSERT_TRUE(spinUntil([&] { return settings.settings().vpnClass().has_value(); }));
    EXPECT_EQ(settings.settings().vpnClass()->id, "3");
    EXPECT_EQ(programs.callsOf(QStringLiteral("xray-knife")).size(), 3u) << "only the own operator's rows";
    runTask(providers.v2ray().stopV2Ray());
}

// The press reloads the list; its answer comes while a test still runs (a row that never answers holds
// the choice past it). The server measured fast must still be the one chosen.
TEST_F(ServerListStateTest, AutomaticChoiceDecidesOnItsOwnMeasurementsWhenTheReloadAnswersLate) {
    // fastId differs per case, so a choice that used the reloaded list (or kept the old one) still
    // lands on the fast row of this case's own list.
    struct Case {
        const char* name;
        int reloadStatus;
        std::string fastId;
    };
    addCore();
    setDelay("fast", "120");
    // "stuck" never answers, which keeps the choice running past the delayed reload.
    setDelay("stuck", "hang");
    for (const Case& reload : {Case{"reloaded list", 200, "1"}, Case{"failed reload", 502, "3"}}) {
        SCOPED_TRACE(reload.name);
        events.clear();
        const ordered_json confs = {serverItem(reload.fastId, "mci", testLink("fast")),
                                    serverItem("2", "mci", testLink("stuck"))};
        auto state = openOn(confs);
        // The reload is answered 1500ms late, with status 200 in one case and 502 in the other.
        testsupport::HttpResponse late = jsonReply({{"result", "success"}, {"confs", confs}}, reload.reloadStatus);
        late.delay = 1500ms;
        backend.enqueueFor(QStringLiteral("getWServers"), late);
        state->startAutoSelect();
        ASSERT_TRUE(spinUntil(
            [&] {
                // Stopping on either outcome makes a wrong result fail quickly instead of waiting
                // out the 30s.
                return contains(events, "pop") || contains(events, "overlay toast: هیچ سرور آنلاینی موجود نیست");
            },
            30s));
        EXPECT_TRUE(contains(events, "pop")) << "connected and closed";
        // 120 configured gives 60.
        EXPECT_EQ(providers.lastPing(), 60);
        EXPECT_TRUE(spinUntil([&] {
            const std::optional<zelvan::VPNClass> chosen = settings.settings().vpnClass();
            return chosen && chosen->id == reload.fastId;
        }));
        runTask(providers.v2ray().stopV2Ray());
    }
}

TEST_F(ServerListStateTest, AutomaticChoiceWithNothingOnlineLeavesTheChoosingView) {
    // Row 1 is tested and fails. Row 2 is another operator's row and is never tried, although its
    // link would answer.
    auto state = openOn({serverItem("1", "mci", testLink("dead")), serverItem("2", "irancell", testLink("x"))});
    setDelay("x", "10");
    answerWithServers({serverItem("1", "mci", testLink("dead")), serverItem("2", "irancell", testLink("x"))});
    state->startAutoSelect();
    ASSERT_TRUE(spinUntil([&] { return contains(events, "overlay toast: هیچ سرور آنلاینی موجود نیست"); }));
    ASSERT_TRUE(spinUntil([&] { return !state->autoSelecting(); }));
    // With nothing chosen, the screen returns to the list view instead of staying in the choosing
    // view.
    EXPECT_EQ(state->view(), View::online);
}

TEST_F(ServerListStateTest, ClosingDuringTheAutomaticChoiceCancelsIt) {
    addCore();
    setDelay("a", "hang");
    setDelay("b", "10");
    auto state = openOn({serverItem("1", "mci", testLink("a")), serverItem("2", "mci", testLink("b"))});
    answerWithServers({serverItem("1", "mci", testLink("a")), serverItem("2", "mci", testLink("b"))});
    state->startAutoSelect();
    // Waits until the first tester, on the hanging row, is running.
    ASSERT_TRUE(spinUntil([&] { return programs.callsOf(QStringLiteral("xray-knife")).size() == 1; }));
    // Destroying the screen cancels the choice. The toast and the cleared flag are checked without
    // spinning, so both must happen during destruction.
    state.reset();
    EXPECT_TRUE(contains(events, "overlay toast: اتصال خودکار لغو شد"));
    EXPECT_FALSE(providers.serverListFlags().autoSelectActive);
    spinFor(2500ms); // the test under way runs out, then the loop sees the screen gone
    // Only the hanging row was ever tested, and no core was started after the cancel.
    EXPECT_EQ(programs.callsOf(QStringLiteral("xray-knife")).size(), 1u);
    EXPECT_TRUE(corePids().isEmpty());
}

// The refresh, the speed test and the automatic choice each reload the list, while an older request may
// still be out: whatever order the answers come in, the list of the newest request is the one that stays.
TEST_F(ServerListStateTest, TheNewestLoadWinsOverAnOlderOneThatAnswersLate) {
    struct Case {
        const char* name;
        // A member-function pointer, so one loop can drive each of the three reloading presses.
        void (zelvan::ServerLocationState::*press)();
    };
    const Case cases[] = {{"refresh", &zelvan::ServerLocationState::refresh},
                          {"speed test", &zelvan::ServerLocationState::startSpeedTest},
                          {"automatic choice", &zelvan::ServerLocationState::startAutoSelect}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = openOn({serverItem("1", "mci", testLink("shown"))});
        devbackend::AnswerHold hold;
        testsupport::HttpResponse older = jsonReply(
            {{"result", "success"},
             {"confs", {serverItem("2", "mci", testLink("older")), serverItem("3", "mci", testLink("older"))}}});
        // The hold keeps this answer back until release(), so it arrives after the newer load.
        older.hold = &hold;
        backend.enqueueFor(QStringLiteral("getWServers"), older);
        // Clears earlier requests so waitForRequests(1) counts only the older load.
        backend.clearRequests();
        auto olderLoad = state->getWServers();
        ASSERT_TRUE(backend.waitForRequests(1));

        // The newer answer must be queued before the press, since the press sends its own request.
        answerWithServers({serverItem("4", "mci", testLink("newer"))});
        ((*state).*c.press)();
        // Settled means the newer list is shown and no reload, speed test or choice is still
        // running.
        auto settled = [&] {
            return rowNames(*state) == std::vector<std::string>{"server 4"} && state->listReady() &&
                   !state->autoSelecting() && state->speedTestIdle();
        };
        ASSERT_TRUE(spinUntil(settled));
        hold.release();
        // Finishing the older load must not replace the rows; applied, it would have shown two
        // rows.
        runTask(std::move(olderLoad));
        EXPECT_EQ(rowNames(*state), std::vector<std::string>{"server 4"});
        EXPECT_EQ(state->view(), View::online);
    }
}

TEST_F(ServerListStateTest, ARowKeepsItsMeasurementAcrossARefresh) {
    setDelay("b", "hang");
    const ordered_json confs = {serverItem("1", "mci", testLink("a")), serverItem("2", "mci", testLink("b"))};
    auto state = openOn(confs);
    // A short delay limit makes the tapped row fail quickly, and a short offline toast frees the
    // screen sooner.
    state->setTimings({.delayLimit = 300ms, .offlineToast = 10ms});
    state->tapRow(1);
    ASSERT_TRUE(spinUntil([&] { return programs.callsOf(QStringLiteral("xray-knife")).size() == 1; }));
    // While the tap's test runs, a refresh brings the same servers in another order.
    answerWithServers({serverItem("2", "mci", testLink("b")), serverItem("0", "mci", testLink("new")),
                       serverItem("1", "mci", testLink("a"))});
    state->refresh();
    ASSERT_TRUE(spinUntil([&] { return state->listReady(); }));
    // Waits for the tap's result to land after the refresh.
    ASSERT_TRUE(spinUntil([&] { return rowDelays(*state)[0] != -2; }));
    // The -1 goes to "b" at index 0, matched by server and not by position. Matched by the old
    // index 1, it would have gone to the new row instead.
    EXPECT_EQ(rowDelays(*state), (std::vector<long long>{-1, -2, -2}));
}

} // namespace

namespace {

TEST(ServerListLifetime, AListAnswerAfterTheScreenAndTheProvidersHaveGoneTouchesNothing) {
    testsupport::FakeBackend backend;
    // Built by hand, without the fixture, so the providers can be destroyed before the test ends.
    zelvan::BackendRepository api{backend.baseUrl()};
    testsupport::RecordingSettings settings;
    QTemporaryDir engineFolder;
    auto providers = std::make_unique<zelvan::StateProviders>(testsupport::isolatedEngine(engineFolder));
    zelvan::AppContext context(
        zelvan::AppServices{.settings = &settings.settings(), .backend = &api, .providers = providers.get()});
    devbackend::AnswerHold hold;
    auto late = jsonReply(
        {{"result", "success"}, {"confs", ordered_json::array({serverItem("1", "mci", testLink("a"))})}});
    late.hold = &hold;
    backend.enqueueFor(QStringLiteral("getWServers"), late);
    // start() sends the list request, which the hold keeps unanswered.
    auto state = std::make_unique<zelvan::ServerLocationState>(&context);
    state->start();
    ASSERT_TRUE(backend.waitForRequests(1));

    // The application's end: the screens go, then the providers, while the request is still out.
    state.reset();
    providers.reset();
    hold.release();
    // The context must report the providers gone before the held answer is processed.
    EXPECT_TRUE(spinUntil([&] { return context.providers() == nullptr; }));
    spinFor(300ms); // the answer arrives and is dropped; under the sanitizers a write to the gone flags fails
}

} // namespace
