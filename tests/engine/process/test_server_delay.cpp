// The delay test: the tester's command line and the reading of its output.
#include "child_process.h"
#include "engine_fixture.h"
#include "run_task.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace enginetest;
using testsupport::FakePrograms;
using testsupport::RecordedCall;
using testsupport::runTask;

namespace {

// One tester output and the delay the engine should read from it; -1 is the result whenever no
// delay can be read.
struct DelayCase {
    const char* name;
    const char* output;
    int64_t delay;
};

// Prints only the case's name, so a failing parameter shows up by its name rather than as raw
// bytes.
void PrintTo(const DelayCase& c, std::ostream* out) {
    *out << c.name;
}

// Taken together, a delay is read only from a line starting exactly "Real Delay: ", with digits
// right after (an optional minus sign allowed) and "ms" directly after them. The first such line
// wins, and the match is case-sensitive.
const DelayCase delayCases[] = {
    {"digits before ms", "Real Delay: 123ms\n", 123},
    {"minus sign before the digits", "Real Delay: -123ms\n", -123},
    {"blank between digits and ms", "Real Delay: 123 ms\n", -1},
    {"no digits", "Real Delay: ms\n", -1},
    {"minus sign without digits", "Real Delay: -ms\n", -1},
    {"the first of two delay lines", "Real Delay: 80ms\nReal Delay: 90ms\n", 80},
    {"a delay line among other output", "testing...\nproxy up\nReal Delay: 412ms (http 204)\n", 412},
    {"no delay line", "connection refused\n", -1},
    {"nothing at all", "", -1},
    {"other case", "real delay: 50ms\n", -1},
};

class ServerDelayTest : public ::testing::TestWithParam<DelayCase> {};

} // namespace

// The fake tester prints the planned output on stdout, then prints a 999ms line on stderr and
// exits with 3. No case expects 999, so the result comes from stdout alone, and a nonzero exit
// does not turn a readable delay into -1.
TEST_P(ServerDelayTest, ReadsTheDelayFromTheTesterOutput) {
    FakePrograms fakes;
    QFile output(fakes.stateFile(QStringLiteral("output")));
    ASSERT_TRUE(output.open(QIODevice::WriteOnly));
    output.write(GetParam().output);
    output.close();
    fakes.addApplicationProgram(
        QStringLiteral("xray-knife"),
        QStringLiteral("cat \"$FAKE_STATE/output\"; echo 'Real Delay: 999ms' >&2; exit 3"));
    Received received;
    auto engine = makeEngine(fakes, received);

    EXPECT_EQ(runTask(engine->getServerDelay(QStringLiteral("vless://id@host:443"))), GetParam().delay);
}

// Each case's name becomes part of the test's name through caseName.
INSTANTIATE_TEST_SUITE_P(Outputs, ServerDelayTest, ::testing::ValuesIn(delayCases),
                         [](const ::testing::TestParamInfo<DelayCase>& param) {
                             return caseName(param.param.name);
                         });

// The recorded call must match exactly: the program name, then "net", "http", "-c", and the whole
// link as one fourth argument.
TEST(ServerDelay, HandsTheLinkToTheTesterAsOneUnchangedArgument) {
    FakePrograms fakes;
    fakes.addApplicationProgram(QStringLiteral("xray-knife"), QStringLiteral("echo 'Real Delay: 7ms'"));
    Received received;
    auto engine = makeEngine(fakes, received);
    // Blanks, quotes and shell characters must reach the tester untouched.
    const QString link = QStringLiteral("ss://YWVzOnBhc3M=@h:1?a=1&b='x' \"y\";$(id)#نام سرور");

    EXPECT_EQ(runTask(engine->getServerDelay(link)), 7);
    EXPECT_EQ(fakes.calls(), (std::vector<RecordedCall>{{"xray-knife", {"net", "http", "-c", link}}}));
}

// No fake tester is installed, so the start fails, and the error reaches the caller instead of
// being turned into -1.
TEST(ServerDelay, MissingTesterFailsWithTheProcessError) {
    FakePrograms fakes;
    Received received;
    auto engine = makeEngine(fakes, received);

    EXPECT_THROW(runTask(engine->getServerDelay(QStringLiteral("vless://id@host:443"))),
                 pelmora::ProcessStartError);
}

// The limit is 300ms while runTask waits up to 5s, so -1 comes from the engine's own limit. The
// /proc check then proves the tester process was ended, not just abandoned.
TEST(ServerDelay, ATesterStillRunningAtTheLimitIsEndedAndGivesMinusOne) {
    FakePrograms fakes;
    // Writes its pid, then hangs; `exec` makes the pid the tester's own.
    fakes.addApplicationProgram(QStringLiteral("xray-knife"),
                                QStringLiteral("echo $$ > \"$FAKE_STATE/pid\"; exec sleep 30"));
    Received received;
    auto engine = makeEngine(fakes, received);

    EXPECT_EQ(
        runTask(engine->getServerDelay(QStringLiteral("vless://id@host:443"), std::chrono::milliseconds(300)),
                std::chrono::seconds(5)),
        -1);
    QFile pidFile(fakes.stateFile(QStringLiteral("pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QByteArray pid = pidFile.readAll().trimmed();
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)))
        << "the tester was left running";
}

TEST(ServerDelay, ATesterThatAnswersWithinTheLimitGivesItsDelay) {
    FakePrograms fakes;
    fakes.addApplicationProgram(QStringLiteral("xray-knife"), QStringLiteral("echo 'Real Delay: 42ms'"));
    Received received;
    auto engine = makeEngine(fakes, received);
    EXPECT_EQ(runTask(engine->getServerDelay(QStringLiteral("vless://id@host:443"), std::chrono::seconds(5))), 42);
}
