// Runs the built program against a scripted statistics service on 127.0.0.1.
#include "child_process.h"
#include "fake_stats_server.h"
#include "loopback.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tallyvex::testing {
namespace {

using namespace std::chrono_literals;

// The reader binary these tests start; TALLYVEX_PROGRAM comes from the build, so every test runs
// the built program as a child process.
const std::string kProgram = TALLYVEX_PROGRAM;

// Every run talks to the fake service with a 3 s timeout; any extra arguments are appended after
// "-e endpoint -t 3", and the environment changes go straight to runChild.
ChildResult runAgainst(const FakeStatsServer& server, std::vector<std::string> extra = {},
                       const EnvironmentChanges& environment = {}) {
    std::vector<std::string> arguments{"-e", server.endpoint(), "-t", "3"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runChild(kProgram, arguments, environment);
}

// One scrape scenario: the counters and uptime the fake service reports, and the exact
// standard-error text expected. The name doubles as the test name.
struct SumCase {
    const char* name;
    std::vector<std::pair<std::string, std::int64_t>> counters;
    std::uint32_t uptime;
    std::string expected;
};

// Without this, gtest would print the struct as raw bytes in failure messages; the case name is
// enough to find it.
void PrintTo(const SumCase& c, std::ostream* out) {
    *out << c.name;
}

class TrafficSums : public ::testing::TestWithParam<SumCase> {};

TEST_P(TrafficSums, PrintTheThreeLines) {
    const SumCase& c = GetParam();
    // The results go to standard error only, so standard output must stay empty even when the sums
    // are printed.
    FakeStatsServer server({c.counters, c.uptime});
    const ChildResult run = runAgainst(server);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, c.expected);
    EXPECT_EQ(run.standardOutput, "");
}

// Worked sums: SumsByDirection gives 100 + 5 = 105 up and 7 down. In SkipsShortAndForeignNames
// only the 128 entry counts: its third and fourth parts are "traffic" and "uplink", and a fifth
// part does not disqualify it. Case changes, a plural, another third part, a ">>" separator (which
// leaves three parts), fewer parts and the empty name are all dropped. In the overflow case
// INT64_MAX + 1 wraps to INT64_MIN, the negative downlink is printed as is, and the largest 32-bit
// uptime prints unsigned.
INSTANTIATE_TEST_SUITE_P(
    Scrape, TrafficSums,
    ::testing::Values(SumCase{"NoCounters", {}, 42, "uplink 0\ndownlink 0\nduration 42\n"},
                      SumCase{"SumsByDirection",
                              {{"A>>>B>>>traffic>>>uplink", 100},
                               {"A>>>C>>>traffic>>>uplink", 5},
                               {"A>>>B>>>traffic>>>downlink", 7}},
                              9,
                              "uplink 105\ndownlink 7\nduration 9\n"},
                      SumCase{"BothInboundsOfTheEngine",
                              {{"inbound>>>mixed-in>>>traffic>>>uplink", 1000},
                               {"inbound>>>mixed-in>>>traffic>>>downlink", 20000},
                               {"inbound>>>dns-in>>>traffic>>>uplink", 30},
                               {"inbound>>>dns-in>>>traffic>>>downlink", 400}},
                              3600,
                              "uplink 1030\ndownlink 20400\nduration 3600\n"},
                      SumCase{"SkipsShortAndForeignNames",
                              {{"A>>>B>>>traffic", 1},
                               {"traffic>>>uplink", 2},
                               {"A>>>B>>>traffic>>>uplinks", 4},
                               {"A>>>B>>>Traffic>>>uplink", 8},
                               {"A>>>B>>>traffic>>>Downlink", 16},
                               {"A>>>B>>>bytes>>>downlink", 32},
                               {"A>>B>>>traffic>>>uplink", 64},
                               {"A>>>B>>>traffic>>>uplink>>>extra", 128},
                               {"", 256}},
                              1,
                              "uplink 128\ndownlink 0\nduration 1\n"},
                      SumCase{"WrapsOnOverflowAndKeepsSigns",
                              {{"A>>>B>>>traffic>>>uplink", INT64_MAX},
                               {"A>>>C>>>traffic>>>uplink", 1},
                               {"A>>>B>>>traffic>>>downlink", -5}},
                              4294967295u,
                              "uplink -9223372036854775808\ndownlink -5\nduration 4294967295\n"}),
    [](const ::testing::TestParamInfo<SumCase>& sumCase) { return std::string(sumCase.param.name); });

// One QueryStats call with an empty pattern and reset false, then exactly one GetSysStats call;
// repeated runs must see the same totals.
TEST(Scrape, AsksForEveryCounterWithoutResettingThem) {
    FakeStatsServer server({{{"A>>>B>>>traffic>>>uplink", 1}}, 1});
    runAgainst(server);
    EXPECT_EQ(server.queryCalls(), 1);
    EXPECT_EQ(server.lastPattern(), "");
    EXPECT_FALSE(server.lastReset());
    EXPECT_EQ(server.sysStatsCalls(), 1);
}

// Per the expectations here, the trailing true makes only the system call fail. The two traffic
// lines still print, without a duration line, and the exit status stays 0.
TEST(Scrape, FailingSystemStatisticsLeaveTheTwoTrafficLines) {
    FakeStatsServer server({{{"A>>>B>>>traffic>>>downlink", 77}}, 5, false, true});
    const ChildResult run = runAgainst(server);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "uplink 0\ndownlink 77\n");
}

// A failed counter query leaves no output at all. Zero GetSysStats calls shows that the system
// call comes only after a successful counter query.
TEST(Scrape, FailingCounterQueryPrintsNothing) {
    FakeStatsServer server({{{"A>>>B>>>traffic>>>downlink", 77}}, 5, true});
    const ChildResult run = runAgainst(server);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(server.sysStatsCalls(), 0);
}

// The deadline covers the connection and both calls: whatever stalls, the run ends about one timeout later.
TEST(Scrape, EndsSilentlyAtTheDeadline) {
    // Three ways to stall: a service that delays its answer by 10 s, a listener that accepts but
    // never speaks, and a free port where the connection is refused. Each run must last at least
    // 900 ms, so even a refused connection is not given up before the 1 s deadline, and each must
    // end well before 2.5 s.
    FakeStatsServer stalling({{{"A>>>B>>>traffic>>>uplink", 1}}, 1, false, false, 10s});
    SilentListener silent;
    const std::vector<std::string> endpoints{stalling.endpoint(), "127.0.0.1:" + std::to_string(silent.port()),
                                             "127.0.0.1:" + std::to_string(freeLoopbackPort())};
    for (const auto& endpoint : endpoints) {
        const ChildResult run = runChild(kProgram, {"-e", endpoint, "-t", "1"});
        EXPECT_EQ(run.exitStatus, 0) << endpoint;
        EXPECT_EQ(run.standardError, "") << endpoint;
        EXPECT_GE(run.elapsed, 900ms) << endpoint;
        EXPECT_LT(run.elapsed, 2500ms) << endpoint;
    }
    // The stalled counter query never finished, so the system call was never reached.
    EXPECT_EQ(stalling.sysStatsCalls(), 0);
}

// Zero, negative and INT64_MIN timeouts must all end quickly with exit 0 and no output, and the
// service must see no query.
TEST(Scrape, NoPositiveTimeoutMeansNoQuery) {
    FakeStatsServer server({{}, 1});
    for (const char* timeout : {"0", "-1", "-9223372036854775808"}) {
        const ChildResult run = runChild(kProgram, {"-e", server.endpoint(), "-t", timeout});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardError, "") << timeout;
        EXPECT_LT(run.elapsed, 2s);
    }
    EXPECT_EQ(server.queryCalls(), 0);
}

// The largest int64 timeout must not overflow when turned into a deadline; the run still answers
// normally.
TEST(Scrape, HugeTimeoutStillAnswers) {
    FakeStatsServer server({{}, 8});
    const ChildResult run = runChild(kProgram, {"-e", server.endpoint(), "-t", "9223372036854775807"});
    EXPECT_EQ(run.standardError, "uplink 0\ndownlink 0\nduration 8\n");
}

// While connected, the engine points these variables at the core itself; the reader must not follow them.
TEST(Scrape, IgnoresProxiesFromTheEnvironment) {
    // One proxy address has nothing listening; the other accepts and stays silent. Following
    // either would lose or stall the answer.
    FakeStatsServer server({{{"A>>>B>>>traffic>>>uplink", 3}}, 2});
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(freeLoopbackPort());
    SilentListener silentProxy;
    const std::string stallingProxy = "http://127.0.0.1:" + std::to_string(silentProxy.port());
    for (const auto& proxy : {deadProxy, stallingProxy}) {
        const ChildResult run = runAgainst(server, {},
                                           {{"http_proxy", proxy},
                                            {"https_proxy", proxy},
                                            {"grpc_proxy", proxy},
                                            {"HTTP_PROXY", proxy},
                                            {"HTTPS_PROXY", proxy},
                                            {"no_proxy", std::nullopt},
                                            {"NO_PROXY", std::nullopt},
                                            {"no_grpc_proxy", std::nullopt}});
        EXPECT_EQ(run.standardError, "uplink 3\ndownlink 0\nduration 2\n") << proxy;
    }
}

// The console arguments to append, whether the help text is expected on standard output, and the
// exact standard-error text.
struct ConsoleCase {
    std::vector<std::string> arguments;
    bool helpOnStandardOutput;
    std::string standardError;
};

// The arguments joined by spaces name the case in failure messages.
void PrintTo(const ConsoleCase& c, std::ostream* out) {
    for (const auto& argument : c.arguments)
        *out << argument << ' ';
}

class ConsoleOnly : public ::testing::TestWithParam<ConsoleCase> {};

// These never reach the service: help, parse errors and the version end the run first.
TEST_P(ConsoleOnly, EndWithoutQuerying) {
    FakeStatsServer server({{}, 1});
    std::vector<std::string> arguments{"-e", server.endpoint()};
    // A valid endpoint always comes first, so only the appended console flags decide the outcome.
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const ChildResult run = runChild(kProgram, arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, GetParam().standardError);
    // Help is the only text written to standard output; the version and errors go to standard
    // error.
    if (GetParam().helpOnStandardOutput)
        EXPECT_TRUE(run.standardOutput.starts_with("Usage:\n  tallyvex [OPTIONS]\n")) << run.standardOutput;
    else
        EXPECT_EQ(run.standardOutput, "");
    // No counter query proves the run ended before contacting the service.
    EXPECT_EQ(server.queryCalls(), 0);
}

// All cases exit 0. The version wins even after a valid "-t 5". With "-v /?" the help is printed
// and no version line. An unknown flag's error replaces the version. A non-numeric timeout gives
// the parser's int64 message.
INSTANTIATE_TEST_SUITE_P(Console, ConsoleOnly,
                         ::testing::Values(ConsoleCase{{"-v"}, false, "tallyvex v1.0.0\n"},
                                           ConsoleCase{{"-t", "5", "--version"}, false, "tallyvex v1.0.0\n"},
                                           ConsoleCase{{"-v", "/?"}, true, ""}, ConsoleCase{{"--help"}, true, ""},
                                           ConsoleCase{{"-v", "--bogus"}, false, "unknown flag `bogus'\n"},
                                           ConsoleCase{
                                               {"-t", "x"},
                                               false,
                                               "invalid argument for flag `/t, /timeout' (expected int64): "
                                               "parsing \"x\": invalid syntax\n"}));

} // namespace
} // namespace tallyvex::testing
