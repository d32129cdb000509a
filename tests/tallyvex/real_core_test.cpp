// Runs the built program against Debian's v2ray: a socks inbound with traffic counters, the statistics
// service, and real traffic to a local HTTP server. v2ctl, the core's own tool, says what the core counted.
#include "child_process.h"
#include "loopback.h"
#include "real_core.h"

#include <gtest/gtest.h>
#include <regex>
#include <thread>

namespace tallyvex::testing {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = TALLYVEX_PROGRAM;

/// The counter's value as the core's own tool reports it.
std::int64_t counterFromCoreTool(const std::string& output, const std::string& name) {
    const std::regex entry("name: \"" + name + "\"\\s*value: (\\d+)");
    std::smatch match;
    return std::regex_search(output, match, entry) ? std::stoll(match[1]) : 0;
}

std::int64_t lineValue(const std::string& text, const std::string& label) {
    const std::regex line("(^|\n)" + label + " (-?\\d+)\n");
    std::smatch match;
    if (!std::regex_search(text, match, line))
        throw std::runtime_error("no " + label + " line in: " + text);
    return std::stoll(match[2]);
}

TEST(RealCore, SumsMatchWhatTheCoreCounted) {
    if (!RealCore::installed())
        GTEST_SKIP() << "Debian's v2ray is not installed";
    RealCore core;
    ASSERT_TRUE(core.waitUntilReady());
    LoopbackHttpServer web(200000);

    const std::string request = "GET /payload HTTP/1.0\r\nHost: 127.0.0.1\r\n" + std::string("X-Pad: ") +
                                std::string(3000, 'p') + "\r\n\r\n";
    for (int i = 0; i < 3; ++i) {
        const std::string answer = exchangeThroughSocks(core.socksPort(), web.port(), request);
        ASSERT_GT(answer.size(), 200000u);
    }
    // The core adds a connection's bytes to its counters once the connection has ended on its side.
    const std::vector<std::string> queryAll{"api", "--server=" + core.apiEndpoint(), "StatsService.QueryStats",
                                            "pattern: \"\" reset: false"};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const ChildResult early = runChild(kCoreTool, queryAll);
        if (counterFromCoreTool(early.standardOutput, "inbound>>>mixed-in>>>traffic>>>downlink") >= 3 * 200000)
            break;
        std::this_thread::sleep_for(50ms);
    }

    const ChildResult reader = runChild(kProgram, {"-e", core.apiEndpoint(), "-t", "3"});
    const ChildResult tool = runChild(kCoreTool, queryAll);
    ASSERT_EQ(reader.exitStatus, 0);
    ASSERT_NE(tool.standardOutput + tool.standardError, "");
    const std::string report = tool.standardOutput + tool.standardError;

    const std::int64_t uplink = counterFromCoreTool(report, "inbound>>>mixed-in>>>traffic>>>uplink");
    const std::int64_t downlink = counterFromCoreTool(report, "inbound>>>mixed-in>>>traffic>>>downlink");
    EXPECT_GE(uplink, 3 * 3000);
    EXPECT_GE(downlink, 3 * 200000);
    EXPECT_EQ(lineValue(reader.standardError, "uplink"), uplink);
    EXPECT_EQ(lineValue(reader.standardError, "downlink"), downlink);
    const ChildResult system =
        runChild(kCoreTool, {"api", "--server=" + core.apiEndpoint(), "StatsService.GetSysStats", ""});
    // The core's tool leaves out fields that are zero, as the uptime is in the first second.
    std::smatch uptimeMatch;
    const std::string systemReport = system.standardOutput;
    ASSERT_NE(systemReport.find("NumGoroutine"), std::string::npos) << systemReport;
    const std::int64_t uptime = std::regex_search(systemReport, uptimeMatch, std::regex("Uptime: (\\d+)"))
                                    ? std::stoll(uptimeMatch[1])
                                    : 0;
    EXPECT_LE(lineValue(reader.standardError, "duration"), uptime);
    EXPECT_GE(lineValue(reader.standardError, "duration"), uptime - 2);
    // Exactly the three lines: the engine reads the last one as the uptime.
    EXPECT_TRUE(std::regex_match(reader.standardError, std::regex("uplink \\d+\ndownlink \\d+\nduration \\d+\n")))
        << reader.standardError;
}

} // namespace
} // namespace tallyvex::testing
