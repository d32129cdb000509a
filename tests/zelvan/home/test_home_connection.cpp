// The connect press, connecting, disconnecting, the usage report and the forced stop, against the
// scripted backend and stand-in programs in a temporary application folder.
#include "app/app_context.h"
#include "app/frame_controller.h"
#include "app/stale_connection.h"
#include "app/toast_style.h"
#include "async/detached.h"
#include "fake_backend.h"
#include "fake_programs.h"
#include "fake_windows_settings.h"
#include "http_server.h"
#include "isolated_engine.h"
#include "pelmora_desktop.h"
#include "providers/state_providers.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "run_task.h"
#include "screens/home_connection.h"
#include "screens/home_public_ip.h"
#include "screens/home_state.h"
#include "screens/home_traffic.h"
#include "store/vpn_class.h"

#include <QFile>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::engineOn;
using testsupport::FakePrograms;
using zelvan::HomeConnection;

// The server link stored as the chosen server in every fixture; the tests that build a VPNClass by
// hand reuse it, so the same loopback address reaches the config.
const QString kLink = QStringLiteral("vless://id@127.0.0.1:9?type=tcp#server");
// The exact event string for the failed-server toast, in the "toast <style>: <text>" form built by
// the toastRequested handler below; both the delay cases and the core-start case compare against
// it.
const std::string kFailedServer = "toast error: سرور متصل نشد لطفا سرور دیگری انتخاب کنید";

/// A signed-in, usable account with a chosen server, the Windows tools and a core that stays up.
class HomeConnectionTest : public ::testing::Test {
protected:
    // Sets up every guard to pass: the Windows tools succeed, the core stays up, GET /json/ always
    // answers, and the account is active with days and volume left. The signal handlers are
    // connected only after the server is chosen.
    HomeConnectionTest() {
        // Installed as plain succeeding tools, so proxy and kill commands end at once unless a
        // test replaces one of them.
        for (const char* tool : {"taskkill", "reg", "netsh", "setx", "powershell"})
            fakes.addTool(QString::fromLatin1(tool));
        // With exec the sleep keeps the shell's pid, so a pid written by $$ in later variants
        // names the process that is actually running.
        fakes.addApplicationProgram(QStringLiteral("xray"), QStringLiteral("exec sleep 30"));
        fakes.addApplicationProgram(QStringLiteral("tallyvex"));
        // A standing reply answers every public-address lookup with the same body; the forced-stop
        // test counts these requests to count stops.
        backend.setStandingReplyFor(QStringLiteral("GET /json/"), testsupport::jsonReply({{"query", "1.2.3.4"}}));
        settings.preset(QStringLiteral("status"), QStringLiteral("active"));
        settings.preset(QStringLiteral("days"), QStringLiteral("30"));
        // These two credentials are the ones the usage report test expects in the posted form.
        settings.preset(QStringLiteral("username"), QStringLiteral("demo"));
        settings.preset(QStringLiteral("password"), QStringLiteral("demo1234"));
        // All three flags on gives the blue, usable account; the forced-stop test later turns
        // isActive and then isGB off.
        for (const char* flag : {"isGB", "isActive", "isDay"})
            settings.presetFlag(QString::fromLatin1(flag), true);
        chooseServer(kLink);
        // Each toast is recorded with its style name, so a test tells an error toast from an info
        // toast by the recorded string alone.
        QObject::connect(&connection, &HomeConnection::toastRequested,
                         [this](zelvan::ToastStyle style, QString text) {
                             events.push_back("toast " + zelvan::toastStyleName(style).toStdString() + ": " +
                                              text.toStdString());
                         });
        QObject::connect(&connection, &HomeConnection::loadingOverlayRequested,
                         [this](bool shown) { events.push_back(shown ? "overlay shown" : "overlay removed"); });
        QObject::connect(&connection, &HomeConnection::pushRequested,
                         [this](const QString& screen) { events.push_back("push " + screen.toStdString()); });
        QObject::connect(&connection, &HomeConnection::collapseSheetRequested,
                         [this] { events.push_back("collapse sheet"); });
    }

    // Stops the engine before the members are destroyed, so a core started by a connect does not
    // outlive the test.
    ~HomeConnectionTest() override { testsupport::runTask(providers.v2ray().stopV2Ray()); }

    // Every stored server is named "server", which is the name the placeholder-image test reads
    // back; runTask waits until the store has taken the write.
    void chooseServer(const QString& link) {
        zelvan::VPNClass server;
        server.name = "server";
        server.link = link.toStdString();
        testsupport::runTask(settings.settings().setVpnClass(server));
    }

    // The %s belongs to printf and prints the text verbatim on one line; %1 is filled in by
    // QString::arg before the script is stored.
    void setTester(const QString& output) {
        fakes.addApplicationProgram(QStringLiteral("xray-knife"),
                                    QStringLiteral("printf '%s\\n' '%1'").arg(output));
    }

    // A rfind at position 0 is a starts-with check; only entries beginning with toast, overlay,
    // push or collapse are kept, so anything else pushed into events is ignored by the
    // comparisons.
    std::vector<std::string> toastsAndRequests() const {
        std::vector<std::string> seen;
        for (const std::string& event : events)
            if (event.rfind("toast", 0) == 0 || event.rfind("overlay", 0) == 0 || event.rfind("push", 0) == 0 ||
                event.rfind("collapse", 0) == 0)
                seen.push_back(event);
        return seen;
    }

    // Reads the stored isConnectWin flag, which is separate from HomeConnection::connectedLook();
    // the start-up tests show the two can differ while a stale flag is being cleared.
    bool connectedLook() { return settings.flag(QStringLiteral("isConnectWin")); }
    /// Once every proxy command asked for so far has ended.
    void settle() { testsupport::runTask(providers.engineSettings().systemProxy->settled()); }
    /// A tool that waits, once started, until the test releases it.
    void holdTool(const char* tool) {
        // The script polls every 20 ms for the release file; the file is shared, so once release()
        // creates it every held tool ends and later runs no longer wait.
        fakes.addTool(QString::fromLatin1(tool),
                      QStringLiteral("while [ ! -e \"$FAKE_STATE/release\" ]; do sleep 0.02; done"));
    }
    void release() {
        // Opening for writing creates the empty file, which is all the held scripts look for;
        // QFile closes it on destruction.
        QFile file(fakes.stateFile(QStringLiteral("release")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Counts launches recorded by the fakes, whether or not the core then stays up.
    std::size_t coreStarts() const { return fakes.callsOf(QStringLiteral("xray")).size(); }
    std::size_t taskkills() const { return fakes.callsOf(QStringLiteral("taskkill")).size(); }

    // Declared first so it exists before settings takes a reference to it and is destroyed last;
    // the members below also depend on declaration order, since each is built from the ones above
    // it and destroyed in reverse.
    std::vector<std::string> events;
    FakePrograms fakes;
    testsupport::FakeBackend backend;
    zelvan::BackendRepository api{backend.baseUrl()};
    testsupport::RecordingSettings settings{events};
    zelvan::StateProviders providers{engineOn(fakes)};
    zelvan::StaleConnection stale{settings.settings(), providers};
    // Both public-address services point at the fake backend, so every address refresh shows up as
    // a GET /json/ request there.
    zelvan::AppContext context{zelvan::AppServices{.settings = &settings.settings(),
                                                   .backend = &api,
                                                   .providers = &providers,
                                                   .staleConnection = &stale,
                                                   .ipServiceHttp = backend.baseUrl(),
                                                   .ipServiceHttps = backend.baseUrl()}};
    zelvan::HomePublicIp publicIp{context};
    zelvan::HomeTraffic traffic{context};
    HomeConnection connection{context, publicIp, traffic};
};

// One account state for a press and the exact toasts and requests it must produce.
struct GuardCase {
    const char* description;
    const char* status;
    const char* days;
    bool isGB;
    std::vector<std::string> expected;
};

class PressGuards : public HomeConnectionTest, public ::testing::WithParamInterface<GuardCase> {};

// A usable 100 ms tester is installed so that only a guard can stop the connect; no recorded
// xray-knife call proves the guard ended the press before any delay test began.
TEST_P(PressGuards, TheFirstGuardThatAppliesEndsThePress) {
    const GuardCase& guard = GetParam();
    settings.preset(QStringLiteral("status"), QString::fromUtf8(guard.status));
    settings.preset(QStringLiteral("days"), QString::fromUtf8(guard.days));
    settings.presetFlag(QStringLiteral("isGB"), guard.isGB);
    setTester(QStringLiteral("Real Delay: 100ms"));
    testsupport::runTask(connection.pressTask());
    EXPECT_EQ(toastsAndRequests(), guard.expected);
    EXPECT_TRUE(fakes.callsOf(QStringLiteral("xray-knife")).empty());
}

// The blocked case also has no days and no volume, so it checks that the status guard comes first;
// the empty-days case has volume left and still counts as expired; the no-volume case has 12 days
// so it reaches the volume guard.
INSTANTIATE_TEST_SUITE_P(
    Order, PressGuards,
    ::testing::Values(
        GuardCase{
            "blocked before everything", "blocked", "0", false, {"toast error: حساب کاربری شما مسدود میباشد"}},
        GuardCase{"no days left", "active", "0", false, {"toast info: اشتراک شما به پایان رسیده است"}},
        GuardCase{"days never stored", "active", "", true, {"toast info: اشتراک شما به پایان رسیده است"}},
        GuardCase{"no volume left", "active", "12", false, {"toast info: حجم اشتراک شما به اتمام رسیده است"}}),
    [](const auto& info) {
        // Every non-alphanumeric character becomes '_', so "no days left" gives the name
        // "no_days_left"; the cast to unsigned char keeps std::isalnum defined for bytes above
        // 127.
        std::string name = info.param.description;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The tester's printed line, the delay expected in lastPing afterwards, and whether a connect
// follows.
struct DelayCase {
    const char* testerOutput;
    int lastPing;
    bool connects;
};

class PressDelay : public HomeConnectionTest, public ::testing::WithParamInterface<DelayCase> {};

// 301 ms becomes 150 by integer halving and 0 ms stays 0 and still connects; -1 must stay -1,
// whereas truncating division would give 0, so a negative result is kept rather than halved, and
// output with no delay also ends as -1.
TEST_P(PressDelay, HalvesTheTesterResultAndConnectsOnlyOnAUsableDelay) {
    const DelayCase& delay = GetParam();
    setTester(QString::fromUtf8(delay.testerOutput));
    testsupport::runTask(connection.pressTask());
    EXPECT_EQ(providers.lastPing(), delay.lastPing);
    if (delay.connects) {
        // The connect goes on after pressTask returns, so the stored flag and the core launch are
        // waited for rather than checked at once.
        ASSERT_TRUE(testsupport::spinUntil([this] { return connectedLook(); }));
        EXPECT_EQ(toastsAndRequests(), (std::vector<std::string>{"overlay shown", "overlay removed"}));
        EXPECT_TRUE(connection.usageTimerRunning());
        EXPECT_TRUE(testsupport::spinUntil([this] { return coreStarts() == 1; }));
    } else {
        // On an unusable delay the overlay is removed before the error toast, then the sheet
        // collapses and the server list opens, and no core is launched.
        EXPECT_EQ(toastsAndRequests(), (std::vector<std::string>{"overlay shown", "overlay removed", kFailedServer,
                                                                 "collapse sheet", "push ServerLocation"}));
        EXPECT_TRUE(fakes.callsOf(QStringLiteral("xray")).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Halving, PressDelay,
                         ::testing::Values(DelayCase{"Real Delay: 301ms", 150, true},
                                           DelayCase{"Real Delay: 0ms", 0, true},
                                           DelayCase{"Real Delay: -1ms", -1, false},
                                           DelayCase{"no delay in this output", -1, false}));

// A second store with no server is given only passing guard values, so the press gets past the
// guards and reaches the missing-server branch.
TEST_F(HomeConnectionTest, NoStoredServerAsksForOneAndOpensTheList) {
    // A store that never held a server.
    testsupport::RecordingSettings empty;
    empty.preset(QStringLiteral("status"), QStringLiteral("active"));
    empty.preset(QStringLiteral("days"), QStringLiteral("3"));
    empty.presetFlag(QStringLiteral("isGB"), true);
    // This context has only settings and providers; the handlers below record toast text without
    // its style.
    zelvan::AppContext emptyContext{zelvan::AppServices{.settings = &empty.settings(), .providers = &providers}};
    zelvan::HomePublicIp emptyIp{emptyContext};
    zelvan::HomeTraffic emptyTraffic{emptyContext};
    HomeConnection fresh{emptyContext, emptyIp, emptyTraffic};
    std::vector<std::string> seen;
    QObject::connect(&fresh, &HomeConnection::toastRequested,
                     [&seen](zelvan::ToastStyle, const QString& text) { seen.push_back(text.toStdString()); });
    QObject::connect(&fresh, &HomeConnection::pushRequested,
                     [&seen](const QString& screen) { seen.push_back(screen.toStdString()); });
    testsupport::runTask(fresh.pressTask());
    EXPECT_EQ(seen, (std::vector<std::string>{"برای اتصال یکی از سرورها رو انتخاب کنید", "ServerLocation"}));
}

// The fixture installs no xray-knife, so the tester fails to start: the shown delay 42 is
// untouched, only the overlay comes and goes, and nothing connects.
TEST_F(HomeConnectionTest, ATesterThatCannotStartRemovesTheOverlayAndSaysNothing) {
    providers.setLastPing(42);
    testsupport::runTask(connection.pressTask());
    EXPECT_EQ(toastsAndRequests(), (std::vector<std::string>{"overlay shown", "overlay removed"}));
    EXPECT_EQ(providers.lastPing(), 42);
    EXPECT_FALSE(connectedLook());
}

TEST_F(HomeConnectionTest, ATesterPastTheLimitIsEndedAndCountsAsNoDelay) {
    // The tester records its own pid and then sleeps far longer than the press waits for it.
    fakes.addApplicationProgram(QStringLiteral("xray-knife"),
                                QStringLiteral("echo $$ > \"$FAKE_STATE/knife.pid\"\nexec sleep 30"));
    testsupport::runTask(connection.pressTask());
    // A tester ended at the limit gives -1, the same value as output that holds no delay.
    EXPECT_EQ(providers.lastPing(), -1);
    QFile pidFile(fakes.stateFile(QStringLiteral("knife.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QString pid = QString::fromLatin1(pidFile.readAll()).trimmed();
    // The /proc entry disappears only once the process has ended, which shows the tester was ended
    // rather than left running; up to 60 s are allowed for this.
    EXPECT_TRUE(testsupport::spinUntil([&pid] { return !QFile::exists(QStringLiteral("/proc/") + pid); }, 60s));
}

TEST_F(HomeConnectionTest, ConnectWritesTheFragmentAndASecondConnectReplacesTheCore) {
    // Each launch appends its pid, so the file lists cores in the order they started.
    fakes.addApplicationProgram(QStringLiteral("xray"),
                                QStringLiteral("echo $$ >> \"$FAKE_STATE/cores\"\nexec sleep 30"));
    // Returns an empty list while the file does not exist yet; SkipEmptyParts drops the empty
    // piece after the final newline.
    const auto corePids = [this] {
        QFile file(fakes.stateFile(QStringLiteral("cores")));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    zelvan::VPNClass server;
    server.link = kLink.toStdString();
    // connectedWindows is called directly, skipping the press, its guards and the tester.
    testsupport::runTask(connection.connectedWindows(server));
    // The first pid is read before the second connect, so the two launches can be told apart.
    ASSERT_TRUE(testsupport::spinUntil([&] { return corePids().size() == 1; }));
    const QString first = corePids().at(0);
    testsupport::runTask(connection.connectedWindows(server));
    EXPECT_TRUE(connectedLook());
    EXPECT_TRUE(connection.usageTimerRunning());
    QFile config(fakes.applicationFolder() + QStringLiteral("/config.json"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // The written core config must carry the tls_fragment key.
    EXPECT_TRUE(config.readAll().contains("\"tls_fragment\""));
    ASSERT_TRUE(testsupport::spinUntil([&] { return corePids().size() == 2; }));
    // Checked only after both pids are recorded: the first core's /proc entry is gone while the
    // second's still exists.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/") + first))
        << "the first core ended before the second began";
    EXPECT_TRUE(QFile::exists(QStringLiteral("/proc/") + corePids().at(1)));
}

TEST_F(HomeConnectionTest, ACoreThatDoesNotStartLeavesTheConnectedLookOffAndSaysSo) {
    // Removing the core program makes its launch fail, while the 80 ms tester lets the press reach
    // the connect.
    QFile::remove(fakes.applicationFolder() + QStringLiteral("/xray"));
    setTester(QStringLiteral("Real Delay: 80ms"));
    testsupport::runTask(connection.pressTask());
    // The three events are overlay shown, overlay removed and then the failure toast, which
    // arrives after pressTask returns.
    ASSERT_TRUE(testsupport::spinUntil([this] { return toastsAndRequests().size() == 3; }));
    EXPECT_EQ(toastsAndRequests().back(), kFailedServer);
    EXPECT_FALSE(connectedLook());
    EXPECT_FALSE(connection.usageTimerRunning());
}

// A link with an unknown scheme stops the connect before any core launch, timer, flag change or
// toast.
TEST_F(HomeConnectionTest, AnUnreadableLinkStartsNothing) {
    zelvan::VPNClass server;
    server.link = "bogus://nothing";
    testsupport::runTask(connection.connectedWindows(server));
    EXPECT_TRUE(fakes.callsOf(QStringLiteral("xray")).empty());
    EXPECT_FALSE(connection.usageTimerRunning());
    EXPECT_FALSE(connectedLook());
    EXPECT_TRUE(toastsAndRequests().empty());
}

TEST_F(HomeConnectionTest, UsageReportsCarryTheGrowthSinceThePreviousReport) {
    // A reader whose counters grow by 1 MiB a second; the running totals' resets do not matter.
    constexpr std::int64_t mib = 1024 * 1024;
    std::vector<std::vector<std::pair<QString, QString>>> reports;
    for (int second = 1; second <= 120; ++second) {
        // Totals are cumulative: each second adds 3/4 MiB one way and 1/4 MiB the other, 1 MiB in
        // all, and since 1 MiB divides by 4 every sample is exact. At seconds 60 and 120 a report
        // is sent.
        traffic.addSample(second * mib * 3 / 4, second * mib / 4);
        if (second % 60 == 0)
            testsupport::runTask(connection.reportUsage());
    }
    const QList<testsupport::HttpRequest> sent = backend.requestsFor(QStringLiteral("usage"));
    ASSERT_EQ(sent.size(), 2);
    // Each report carries 60 MB, the growth since the previous report, never the running total of
    // 120, and the form fields must come in this order.
    for (const auto& request : sent)
        EXPECT_EQ(devbackend::decodeForm(request.body),
                  (QList<std::pair<QString, QString>>{
                      {"username", "demo"}, {"password", "demo1234"}, {"method", "usage"}, {"usage", "60 MB"}}));
}

TEST_F(HomeConnectionTest, ThePartBelowAMegabyteGoesToTheNextReport) {
    constexpr std::int64_t mib = 1024 * 1024;
    // 1.5 MiB gives 1 MB and carries 0.5 MiB.
    traffic.addSample(mib + mib / 2, 0);
    EXPECT_EQ(traffic.takeUnreportedMegabytes(), 1);
    // Growth of 1.5 MiB plus the 0.5 MiB carried gives exactly 2 MB, carrying nothing.
    traffic.addSample(3 * mib, 0);
    EXPECT_EQ(traffic.takeUnreportedMegabytes(), 2);
    // A total lower than the previous one counts as growth from zero: 0.5 MiB gives 0 MB and is
    // carried.
    traffic.addSample(mib / 2, 0); // a new core counts from zero again
    EXPECT_EQ(traffic.takeUnreportedMegabytes(), 0);
    // 0.5 MiB of growth plus 0.5 MiB carried gives 1 MB.
    traffic.addSample(mib, 0);
    EXPECT_EQ(traffic.takeUnreportedMegabytes(), 1);
}

TEST_F(HomeConnectionTest, DisconnectCompletesWithMissingToolsAndRemovesTheOverlay) {
    // A separate set of fakes and providers with no tools installed, sharing only the fixture's
    // settings, so every Windows command fails to start.
    FakePrograms bare; // no Windows tools on PATH at all
    zelvan::StateProviders bareProviders{engineOn(bare)};
    zelvan::AppContext bareContext{zelvan::AppServices{
        .settings = &settings.settings(), .providers = &bareProviders, .ipServiceHttp = backend.baseUrl()}};
    zelvan::HomePublicIp bareIp{bareContext};
    zelvan::HomeTraffic bareTraffic{bareContext};
    HomeConnection bareConnection{bareContext, bareIp, bareTraffic};
    std::vector<std::string> seen;
    QObject::connect(&bareConnection, &HomeConnection::loadingOverlayRequested,
                     [&seen](bool shown) { seen.push_back(shown ? "shown" : "removed"); });
    // Set so the disconnect has a stored connected flag to clear.
    settings.presetFlag(QStringLiteral("isConnectWin"), true);
    testsupport::runTask(bareConnection.disconnectWindows());
    // Even with every tool missing, the disconnect shows and then removes the overlay and clears
    // the flag.
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "removed"}));
    EXPECT_FALSE(connectedLook());
}

TEST_F(HomeConnectionTest, DisconnectStopsTheEngineThenEndsTheCoreByName) {
    zelvan::VPNClass server;
    server.link = kLink.toStdString();
    // Connects first so the disconnect has a running core to stop.
    testsupport::runTask(connection.connectedWindows(server));
    const std::size_t before = taskkills();
    testsupport::runTask(connection.disconnectWindows());
    EXPECT_FALSE(connectedLook());
    EXPECT_FALSE(connection.usageTimerRunning());
    // The disconnect runs at least one taskkill of its own, and the provider's status ends as
    // disconnected.
    EXPECT_GT(taskkills(), before);
    EXPECT_EQ(providers.status().state(), ConnectionState::disconnected);
}

TEST_F(HomeConnectionTest, ForcedStopRunsOncePerUnusableStateAndAgainAfterAConnect) {
    // Each forced stop refreshes the public address once; nothing else here does.
    const auto stops = [this] {
        return static_cast<std::size_t>(backend.requestsFor(QStringLiteral("GET /json/")).size());
    };
    const std::size_t before = stops();
    const auto newStops = [&] {
        return stops() - before;
    };
    // Preset changes the store without any call on the connection, so accountNotif is invoked by
    // hand here.
    settings.presetFlag(QStringLiteral("isActive"), false);
    connection.accountNotif();
    // Two notices of the same unusable state must cause a single stop.
    connection.accountNotif();
    EXPECT_EQ(connection.accountText(), QStringLiteral("حساب کاربری شما مسدود میباشد"));
    ASSERT_TRUE(testsupport::spinUntil([&] { return newStops() == 1; }));
    // Waits a further 200 ms to show that no second stop follows.
    testsupport::spinFor(200ms);
    EXPECT_EQ(newStops(), 1u);

    // Later changes go through settings().set, and the connection reacts to them without an
    // explicit accountNotif; a connected flag appearing in the unusable state is stopped again and
    // cleared.
    settings.settings().set(zelvan::keys::isConnectWin, true); // a connection may have started
    ASSERT_TRUE(testsupport::spinUntil([&] { return newStops() == 2; }));
    EXPECT_FALSE(connectedLook());

    // Back to a usable account, shown by the account text, which lets the next unusable state
    // cause a stop of its own.
    settings.settings().set(zelvan::keys::isActive, true); // usable in between, for one turn at least
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return connection.accountText() == QStringLiteral("حساب کاربری شما فعال است"); }));
    // Running out of volume is a new unusable state, so it gives the third stop and, after another
    // 200 ms, no fourth.
    settings.settings().set(zelvan::keys::isGB, false);
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return connection.accountText() == QStringLiteral("حجم شما به اتمام رسیده"); }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return newStops() == 3; }));
    testsupport::spinFor(200ms);
    EXPECT_EQ(newStops(), 3u);
}

TEST(AbbreviateIP, HidesTheMiddlePartsOfFourOrMore) {
    // Addresses with four or more dot-separated parts keep the first and fourth parts and mask the
    // second and third; a fifth part is dropped, as "1.2.3.4.5" gives "1.**.**.4". Three parts, an
    // empty string and a colon address come back unchanged.
    const std::vector<std::pair<QString, QString>> cases = {{"185.12.34.56", "185.**.**.56"},
                                                            {"1.2.3.4.5", "1.**.**.4"},
                                                            {"1.2.3", "1.2.3"},
                                                            {"", ""},
                                                            {"2001:db8::1", "2001:db8::1"}};
    for (const auto& [address, shown] : cases)
        EXPECT_EQ(HomeConnection::abbreviateIP(address), shown) << address.toStdString();
}

TEST_F(HomeConnectionTest, TheServerListBarRefusesWhileConnected) {
    // While the status is connected, opening the server list gives only the error toast; once
    // disconnected, the sheet collapses and the list is pushed.
    providers.receiveStatus(V2rayStatus(std::chrono::seconds(3), ConnectionState::connected, 1, 1, 1, 1));
    connection.openServerList();
    providers.receiveStatus(V2rayStatus::disconnected());
    connection.openServerList();
    EXPECT_EQ(toastsAndRequests(),
              (std::vector<std::string>{"toast error: برای تغییر سرور ابتدا اتصال را قطع کنید", "collapse sheet",
                                        "push ServerLocation"}));
}

// The tester's printed line and the delay expected in lastPing after the sheet's delay test.
struct SheetDelayCase {
    const char* testerOutput;
    int lastPing;
};

class SheetDelayTest : public HomeConnectionTest, public ::testing::WithParamInterface<SheetDelayCase> {};

// The sheet's delay test halves the result as the press does, but it never launches a core, sets
// the flag or shows a toast.
TEST_P(SheetDelayTest, ShowsTheHalvedDelayAndNeitherConnectsNorSaysAnything) {
    setTester(QString::fromUtf8(GetParam().testerOutput));
    testsupport::runTask(connection.testDelayTask());
    EXPECT_EQ(providers.lastPing(), GetParam().lastPing);
    EXPECT_EQ(toastsAndRequests(), (std::vector<std::string>{"overlay shown", "overlay removed"}));
    EXPECT_EQ(coreStarts(), 0u);
    EXPECT_FALSE(connectedLook());
}

INSTANTIATE_TEST_SUITE_P(Halving, SheetDelayTest,
                         ::testing::Values(SheetDelayCase{"Real Delay: 301ms", 150},
                                           SheetDelayCase{"Real Delay: 0ms", 0},
                                           SheetDelayCase{"no delay in this output", -1}));

TEST_F(HomeConnectionTest, TheSheetDelayTestOfAnUntestableServerKeepsTheShownDelay) {
    setTester(QStringLiteral("Real Delay: 100ms"));
    // Neither link is tested: the tester is never run, the shown delay 42 stays, and only the
    // overlay comes and goes; events are cleared and 42 is set again before each link so each run
    // is judged alone.
    for (const char* link : {"ssr://aGVsbG8", "wireguard://key@127.0.0.1:51820"}) {
        events.clear();
        providers.setLastPing(42);
        chooseServer(QString::fromLatin1(link));
        testsupport::runTask(connection.testDelayTask());
        EXPECT_EQ(providers.lastPing(), 42) << link;
        EXPECT_EQ(toastsAndRequests(), (std::vector<std::string>{"overlay shown", "overlay removed"})) << link;
    }
    EXPECT_TRUE(fakes.callsOf(QStringLiteral("xray-knife")).empty());

    // A tester that cannot be started at all.
    chooseServer(kLink);
    QFile::remove(fakes.applicationFolder() + QStringLiteral("/xray-knife"));
    events.clear();
    testsupport::runTask(connection.testDelayTask());
    EXPECT_EQ(providers.lastPing(), 42);
    EXPECT_EQ(toastsAndRequests(), (std::vector<std::string>{"overlay shown", "overlay removed"}));
}

TEST_F(HomeConnectionTest, ThePlaceholderServerShowsTheBackendsImage) {
    EXPECT_EQ(connection.serverName(), QStringLiteral("server"));
    // The image always comes from the backend's base address, whichever server is stored.
    EXPECT_EQ(connection.serverImage(), backend.baseUrl() + QStringLiteral("/server_none.png"));

    testsupport::RecordingSettings empty;
    // An empty store with the backend still set gives the placeholder name and locations and the
    // same backend image.
    zelvan::AppContext emptyContext{zelvan::AppServices{.settings = &empty.settings(), .backend = &api}};
    zelvan::HomePublicIp emptyIp{emptyContext};
    zelvan::HomeTraffic emptyTraffic{emptyContext};
    HomeConnection fresh{emptyContext, emptyIp, emptyTraffic};
    EXPECT_EQ(fresh.serverName(), QStringLiteral("نامشخص"));
    EXPECT_EQ(fresh.serverLocations(), QStringLiteral("نامشخص"));
    EXPECT_EQ(fresh.serverImage(), backend.baseUrl() + QStringLiteral("/server_none.png"));
}

TEST(AccountBarColour, FollowsTheFlagTable) {
    const QString blue = QStringLiteral("#1565C0"), red = QStringLiteral("#E62727"),
                  orange = QStringLiteral("#E27A24");
    struct Case {
        bool isDay, isGB, isActive;
        QString colour;
    };
    // All three flags on gives blue; days and volume left but not active gives red; days left and
    // no volume gives orange whatever isActive is; no days gives red in both rows listed. The
    // streamed flags print as 0 or 1 on failure.
    const std::vector<Case> cases = {{true, true, true, blue},    {true, true, false, red},
                                     {true, false, true, orange}, {true, false, false, orange},
                                     {false, true, true, red},    {false, false, false, red}};
    for (const Case& c : cases)
        EXPECT_EQ(HomeConnection::accountColorFor(c.isDay, c.isGB, c.isActive), c.colour)
            << c.isDay << c.isGB << c.isActive;
}

} // namespace

namespace {

TEST_F(HomeConnectionTest, AFlagLeftOnByACrashIsClearedAtStartUpAfterTheProxy) {
    // Whether the stored flag was left on, and the exact programs the start-up clearing must run,
    // in order.
    struct Row {
        const char* label;
        bool storedFlag;
        std::vector<std::string> programs;
    };
    const Row rows[] = {
        {"left connected by a crash",
         true,
         {"taskkill", "reg", "netsh", "setx", "setx", "powershell", "powershell"}},
        {"left disconnected", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // Fresh fakes and providers for each row, so one row's recorded calls cannot leak into the
        // next; only the fixture's settings are shared.
        FakePrograms tools;
        for (const char* tool : {"taskkill", "reg", "netsh", "setx"})
            tools.addTool(QString::fromLatin1(tool));
        // The last command waits until the test has looked at the flag.
        tools.addTool(QStringLiteral("powershell"),
                      QStringLiteral("while [ ! -e \"$FAKE_STATE/release\" ]; do sleep 0.02; done"));
        zelvan::StateProviders isolated{engineOn(tools)};
        zelvan::StaleConnection startUp{settings.settings(), isolated};
        settings.presetFlag(QStringLiteral("isConnectWin"), row.storedFlag);
        // Started without awaiting; the held powershell keeps the clearing open.
        startUp.clearAtStartUp();
        if (row.storedFlag) {
            ASSERT_TRUE(
                testsupport::spinUntil([&] { return !tools.callsOf(QStringLiteral("powershell")).empty(); }));
            // Checked while the clearing's powershell step is still held.
            EXPECT_TRUE(connectedLook()) << "the flag stays on until the proxy has been cleared";
        }
        // Created in both rows: in the disconnected row nothing is waiting, and the file does no
        // harm.
        QFile release(tools.stateFile(QStringLiteral("release")));
        ASSERT_TRUE(release.open(QIODevice::WriteOnly));
        testsupport::runTask(isolated.engineSettings().systemProxy->settled());
        // The stale state ends asynchronously after the proxy commands settle, so it is waited
        // for.
        EXPECT_TRUE(testsupport::spinUntil([&] { return !startUp.flagIsStale(); }));

        std::vector<std::string> ran;
        for (const testsupport::RecordedCall& call : tools.calls())
            ran.push_back(call.program.toStdString());
        // A flag left off runs no program at all.
        EXPECT_EQ(ran, row.programs);
        EXPECT_FALSE(connectedLook());
    }
}

TEST_F(HomeConnectionTest, WhileTheStartUpClearsAStaleFlagTheLookIsOffAndAConnectMadeMeanwhileKeepsIt) {
    testsupport::FakeWindowsSettings windows(fakes);
    // Holding powershell keeps the clearing open at its last two commands until release.
    windows.hold(QStringLiteral("powershell")); // the clearing's last two commands, until released
    settings.presetFlag(QStringLiteral("isConnectWin"), true);
    int lookChanges = 0;
    QObject::connect(&connection, &HomeConnection::connectedLookChanged, [&] { ++lookChanges; });
    int clearingMoments = 0; // its beginning and its end
    QObject::connect(&stale, &zelvan::StaleConnection::flagIsStaleChanged, [&] { ++clearingMoments; });
    stale.clearAtStartUp();
    // The stored flag is still on here, but the connection's own look is already off, with exactly
    // one change signalled.
    EXPECT_FALSE(connection.connectedLook()) << "a stale flag never shows the connected look";
    EXPECT_EQ(lookChanges, 1);
    // Waits until the clearing has reached its held command, so the connect below happens while it
    // is still open.
    ASSERT_TRUE(testsupport::spinUntil([this] { return !fakes.callsOf(QStringLiteral("powershell")).empty(); }));

    setTester(QStringLiteral("Real Delay: 80ms"));
    // A usable 80 ms delay lets the press connect in the middle of the clearing.
    testsupport::runTask(connection.pressTask());
    ASSERT_TRUE(testsupport::spinUntil([this] { return connectedLook(); }))
        << "the connect waited for no clearing command";
    EXPECT_TRUE(connection.connectedLook());
    EXPECT_TRUE(testsupport::spinUntil([this] { return coreStarts() == 1; }));

    windows.release();
    // The clearing's end is seen as the second flagIsStaleChanged emission.
    ASSERT_TRUE(testsupport::spinUntil([&] { return clearingMoments == 2; }));
    settle();
    // The clearing does not turn off a flag set by a connect made while it ran, and the proxy ends
    // set to the connection's local socks address.
    EXPECT_TRUE(connectedLook()) << "the connection made meanwhile owns the flag";
    EXPECT_EQ(windows.proxy(), "set to socks://127.0.0.1:10315");
}

// The steps a proxy-overlap case performs, in order.
enum class Action { connect, disconnect, forcedStop };

// A named list of steps and the proxy state FakeWindowsSettings must report once every command has
// settled.
struct ActionsCase {
    const char* description;
    std::vector<Action> actions;
    const char* settled;
};

class ProxyAfterActions : public HomeConnectionTest, public ::testing::WithParamInterface<ActionsCase> {};

// Windows tools that take 150 ms each: the actions follow each other faster than a sequence runs.
TEST_P(ProxyAfterActions, EndsAsTheLastActionLeftIt) {
    // The 0.15 makes each Windows tool take 150 ms.
    testsupport::FakeWindowsSettings windows(fakes, 0.15);
    zelvan::VPNClass server;
    server.link = kLink.toStdString();
    for (const Action action : GetParam().actions) {
        switch (action) {
        case Action::connect:
            testsupport::runTask(connection.connectedWindows(server));
            break;
        case Action::disconnect:
            testsupport::runTask(connection.disconnectWindows());
            break;
        case Action::forcedStop:
            // stopVpn is a plain call, not a task, so nothing is awaited before settle.
            connection.stopVpn();
            break;
        }
    }
    // Waits for every proxy command still queued, so the final state reflects the last action.
    settle();
    EXPECT_EQ(windows.proxy(), GetParam().settled);
}

// In each case the proxy ends as the last action left it: a disconnect or forced stop clears it,
// and a connect sets it, even when a clearing is still queued from an earlier step.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, ProxyAfterActions,
    ::testing::Values(
        ActionsCase{"connect then disconnect at once", {Action::connect, Action::disconnect}, "cleared"},
        ActionsCase{"a second connect while connected",
                    {Action::connect, Action::connect},
                    "set to socks://127.0.0.1:10315"},
        ActionsCase{"connect, disconnect, connect",
                    {Action::connect, Action::disconnect, Action::connect},
                    "set to socks://127.0.0.1:10315"},
        ActionsCase{"connect then the forced stop", {Action::connect, Action::forcedStop}, "cleared"}),
    [](const ::testing::TestParamInfo<ActionsCase>& param) {
        // The same renaming as the guard cases: "connect, disconnect, connect" gives
        // "connect__disconnect__connect".
        std::string name = param.param.description;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(HomeConnectionTest, AConnectWaitsForTheTaskkillAheadOfItAndItsSetWinsOverThatClearing) {
    testsupport::FakeWindowsSettings windows(fakes);
    // The held taskkill stays running until release(), and killXray is left detached so the test
    // can go on.
    holdTool("taskkill");
    zelvan::detached(connection.killXray()); // a sign-out's or a screen's end, say
    // Waits until the taskkill has started, so the connect below queues behind one that is under
    // way.
    ASSERT_TRUE(testsupport::spinUntil([this] { return taskkills() == 1; }));
    zelvan::VPNClass server;
    server.link = kLink.toStdString();
    zelvan::detached(connection.connectedWindows(server));
    // 300 ms with no core launch shows the connect is waiting for that taskkill.
    testsupport::spinFor(300ms);
    EXPECT_EQ(coreStarts(), 0u) << "the taskkill under way would end the new core";

    release();
    ASSERT_TRUE(testsupport::spinUntil([this] { return coreStarts() == 1; }));
    ASSERT_TRUE(testsupport::spinUntil([this] { return connectedLook(); }));
    settle();
    // After release, the core starts and the connect's proxy setting outlasts the kill's clearing.
    EXPECT_EQ(windows.proxy(), "set to socks://127.0.0.1:10315");
}

TEST_F(HomeConnectionTest, AHungTaskkillIsEndedAtTheLimitAndTheClearingGoesOn) {
    // Separate fakes so the hung taskkill does not affect the fixture's engine.
    FakePrograms tools;
    testsupport::FakeWindowsSettings windows(tools);
    tools.addTool(QStringLiteral("taskkill"),
                  QStringLiteral("echo $$ > \"$FAKE_STATE/taskkill.pid\"\nexec sleep 600"));
    EngineSettings limited = engineOn(tools);
    limited.commandLimit = 2s; // far past a run of the other tools, even on a loaded machine
    zelvan::StateProviders limitedProviders{limited};
    zelvan::AppContext limitedContext{
        zelvan::AppServices{.settings = &settings.settings(), .providers = &limitedProviders}};
    zelvan::HomePublicIp limitedIp{limitedContext};
    zelvan::HomeTraffic limitedTraffic{limitedContext};
    HomeConnection limitedConnection{limitedContext, limitedIp, limitedTraffic};
    // Completes even though taskkill hangs, because the limit ends it and the clearing goes on.
    testsupport::runTask(limitedConnection.killXray());
    EXPECT_EQ(windows.proxy(), "cleared");
    QFile pidFile(tools.stateFile(QStringLiteral("taskkill.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QString pid = QString::fromLatin1(pidFile.readAll()).trimmed();
    // The /proc entry of the recorded pid disappears, showing the hung taskkill was actually
    // ended.
    EXPECT_TRUE(testsupport::spinUntil([&pid] { return !QFile::exists(QStringLiteral("/proc/") + pid); }));
}

TEST_F(HomeConnectionTest, AScreenThatGoesDuringADelayTestTakesItsLoadingOverlayWithIt) {
    // A tester that sleeps keeps the delay test, and with it the loading overlay, running.
    fakes.addApplicationProgram(QStringLiteral("xray-knife"), QStringLiteral("exec sleep 30"));
    zelvan::FrameController frame{false};
    auto state = std::make_unique<zelvan::HomeState>(&context);
    frame.attach(state.get());
    // press() starts the press without waiting, unlike pressTask.
    state->connection()->press();
    ASSERT_TRUE(testsupport::spinUntil([&] { return frame.loadingShown(); }));

    // Destroying the screen removes the overlay at once, with no spin needed.
    state.reset(); // a late answer replaced the home screen
    EXPECT_FALSE(frame.loadingShown());
}

} // namespace
