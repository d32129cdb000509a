// Status samples: reading the statistics reader's output, the running totals, and the timer that runs
// the reader.
#include "engine_fixture.h"
#include "run_task.h"
#include "status_poller.h"
#include "status_reading.h"
#include "status_totals.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace enginetest;
using pelmora::StatusReading;
using testsupport::FakePrograms;
using testsupport::RecordedCall;
using testsupport::runTask;
using testsupport::spinFor;
using testsupport::spinUntil;

namespace {

struct ParseCase {
    const char* name;
    const char* output;
    StatusReading reading;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

const ParseCase parseCases[] = {
    {"regular output", "uplink 10\ndownlink 20\nduration 5\n", {10, 20, 5}},
    {"uptime line alone", "duration 7", {0, 0, 7}},
    {"bare number", "7", {0, 0, 7}},
    {"blank lines and blanks at the end", "uplink 10\ndownlink 20\nduration 5\n\n  \n", {10, 20, 5}},
    {"Windows line ends", "uplink 10\r\ndownlink 20\r\nduration 5\r\n", {10, 20, 5}},
    {"negative and large sums", "uplink -4\ndownlink 9223372036854775807\nduration 1", {-4, INT64_MAX, 1}},
    {"only the first two lines give counters", "uplink 1\ndownlink 2\nnoise 3\nduration 4", {1, 2, 4}},
};

class StatusOutputTest : public ::testing::TestWithParam<ParseCase> {};

} // namespace

TEST_P(StatusOutputTest, Reads) {
    EXPECT_EQ(pelmora::parseStatusOutput(QString::fromUtf8(GetParam().output)), GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(Outputs, StatusOutputTest, ::testing::ValuesIn(parseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& param) {
                             return caseName(param.param.name);
                         });

TEST(StatusOutput, RefusesOutputWithoutAnUptime) {
    const char* outputs[] = {
        "",                                   // the reader did not reach the core
        "\n \n",                              // nothing but white space
        "uplink 10\ndownlink 20\n",           // the uptime question failed after the counters
        "uplink 10\n",                        // cut even shorter
        "uplink 10\ndownlink 20\nduration x", // not a number
        "uplink ten\ndownlink 20\nduration 5",
        "uplink 10 \ndownlink 20\nduration 5", // a counter's last word is empty
        "uplink 10\ndownlink 20\nduration 99999999999999999999",
    };
    for (const char* output : outputs) {
        SCOPED_TRACE(output);
        EXPECT_THROW(pelmora::parseStatusOutput(QString::fromUtf8(output)), pelmora::StatusOutputError);
    }
}

TEST(StatusTotals, GrowFromTheFirstReadingAndResetEveryThirtiethTick) {
    struct Step {
        int64_t tick;
        StatusReading reading;
        int64_t totalUpload;
        int64_t totalDownload;
    };
    const Step steps[] = {
        {1, {10, 20, 5}, 10, 20},
        {2, {15, 50, 6}, 15, 50},
        {29, {16, 60, 7}, 16, 60},
        {30, {20, 70, 8}, 0, 0},
        {31, {25, 75, 9}, 5, 5},
        {59, {30, 80, 10}, 10, 10},
        // A busy loop skipped tick 60; 61 is no reset.
        {61, {31, 81, 11}, 11, 11},
        {90, {40, 90, 12}, 0, 0},
    };
    pelmora::StatusTotals totals;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tick);
        const V2rayStatus sample = totals.apply(step.reading, step.tick);
        EXPECT_EQ(sample,
                  V2rayStatus(std::chrono::seconds(step.reading.uptimeSeconds), ConnectionState::connected,
                              step.reading.download, step.reading.upload, step.totalDownload, step.totalUpload));
    }
}

TEST(StatusTotals, ReadingsAppliedOutOfOrderDipAndRecover) {
    pelmora::StatusTotals totals;
    totals.apply({10, 20, 1}, 1);
    // The run started at tick 3 ended before the one started at tick 2.
    EXPECT_EQ(totals.apply({30, 40, 3}, 3).totalUpload(), 30);
    EXPECT_EQ(totals.apply({20, 30, 2}, 3).totalUpload(), 20);
    EXPECT_EQ(totals.apply({40, 50, 4}, 4).totalUpload(), 40);
}

TEST(V2rayStatusText, ShowsEveryField) {
    EXPECT_EQ(V2rayStatus(std::chrono::seconds(5), ConnectionState::connected, 20, 10, 2, 1).toString(),
              "V2rayStatus(duration: 0:00:05.000000, state: ConnectionState.connected, download: 20, upload: 10, "
              "totalDownload: 2, totalUpload: 1)");
    EXPECT_EQ(V2rayStatus::disconnected().toString(),
              "V2rayStatus(duration: 0:00:00.000000, state: ConnectionState.disconnected, download: 0, upload: 0, "
              "totalDownload: 0, totalUpload: 0)");
    EXPECT_EQ(V2rayStatus(std::chrono::seconds(100 * 3600 + 61), ConnectionState::connected, 0, 0, 0, 0)
                  .toString()
                  .section(',', 0, 0),
              "V2rayStatus(duration: 100:01:01.000000");
    EXPECT_EQ(toString(ConnectionType::systemProxy), "ConnectionType.systemProxy");
}

namespace {

// A reader stand-in that prints the planned outputs one per run, in run order, and nothing afterwards.
// Unless told otherwise a run answers only once the run before it has ended and been collected (its
// process is gone), so the engine sees the answers in run order even on a loaded machine. Directive lines
// at the start of a planned output change that: "@after N" waits for run N instead ("@after none" waits
// for nothing), "@wait NAME" also waits until the test has created the state file NAME.
class PlannedReader {
public:
    PlannedReader(FakePrograms& fakes, const std::vector<QString>& outputs) : m_fakes(fakes) {
        for (size_t i = 0; i < outputs.size(); ++i) {
            QFile file(fakes.stateFile(QStringLiteral("out.%1").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write(outputs[i].toUtf8());
        }
        fakes.addApplicationProgram(
            QStringLiteral("tallyvex"),
            // Every wait is bounded, so a run left behind by a finished test ends by itself.
            QStringLiteral("waitfor() { i=0; while ! eval \"$1\"; do\n"
                           "  [ -d \"$FAKE_STATE\" ] && [ $i -lt 1000 ] || exit 0; i=$((i + 1)); sleep 0.01\n"
                           "done; }\n"
                           "n=0\n"
                           "while ! mkdir \"$FAKE_STATE/run.$n\" 2>/dev/null; do\n"
                           "  [ -d \"$FAKE_STATE\" ] && [ $n -lt 1000 ] || exit 0; n=$((n + 1))\n"
                           "done\n"
                           "out=\"$FAKE_STATE/out.$n\"\n"
                           "if [ -f \"$out\" ]; then\n"
                           "  after=$(sed -n 's/^@after //p' \"$out\"); [ -n \"$after\" ] || after=$((n - 1))\n"
                           "  name=$(sed -n 's/^@wait //p' \"$out\")\n"
                           "  [ -z \"$name\" ] || waitfor '[ -e \"$FAKE_STATE/$name\" ]'\n"
                           "  if [ \"$after\" != none ] && [ \"$after\" -ge 0 ]; then\n"
                           "    waitfor '[ -s \"$FAKE_STATE/pid.$after\" ]'\n"
                           "    waitfor '! kill -0 $(cat \"$FAKE_STATE/pid.$after\") 2>/dev/null'\n"
                           "  fi\n"
                           "  grep -v '^@' \"$out\" >&2\n"
                           "fi\n"
                           "echo $$ > \"$FAKE_STATE/pid.$n\"\n"));
    }

    /// Waits for the runs still going, so that none outlives the test's folders.
    ~PlannedReader() {
        spinUntil([&] { return running() == 0; }, 60s);
    }

    /// How many reader runs of this folder are alive now.
    int running() const {
        const QByteArray script = (m_fakes.applicationFolder() + QStringLiteral("/tallyvex")).toUtf8();
        int count = 0;
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(script))
                ++count;
        }
        return count;
    }

    /// Creates the state file that "@wait NAME" waits for.
    void signal(const QString& name) {
        QFile file(m_fakes.stateFile(name));
        file.open(QIODevice::WriteOnly);
    }

    int runs() const {
        return static_cast<int>(
            QDir(m_fakes.stateFile(QString())).entryList({QStringLiteral("run.*")}, QDir::Dirs).size());
    }

private:
    FakePrograms& m_fakes;
};

// Polls until `expected` samples have arrived and `runs` runs have started, then cancels the timer and
// collects what the runs still in flight deliver.
std::vector<V2rayStatus> pollUntil(FakePrograms& fakes, const PlannedReader& reader, size_t expected, int runs) {
    auto samples = std::make_shared<std::vector<V2rayStatus>>();
    pelmora::StatusPoller poller(fakes.applicationFolder() + QStringLiteral("/tallyvex"), fakes.environment(),
                                 250ms, 60s, [samples](const V2rayStatus& sample) { samples->push_back(sample); });
    // A generous limit: on a loaded machine the chained runs can queue up behind each other.
    EXPECT_TRUE(spinUntil([&] { return samples->size() >= expected && reader.runs() >= runs; }, 60s));
    poller.cancel();
    EXPECT_TRUE(spinUntil([&] { return reader.running() == 0; }, 60s));
    return *samples;
}

} // namespace

TEST(StatusPoller, RunsTheReaderEveryPeriodAndDeliversItsSamples) {
    FakePrograms fakes;
    PlannedReader reader(fakes, {"uplink 10\ndownlink 20\nduration 5\n", "uplink 15\ndownlink 50\nduration 6\n"});

    const auto samples = pollUntil(fakes, reader, 2, 3);

    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], V2rayStatus(std::chrono::seconds(5), ConnectionState::connected, 20, 10, 20, 10));
    EXPECT_EQ(samples[1], V2rayStatus(std::chrono::seconds(6), ConnectionState::connected, 50, 15, 50, 15));
    for (const RecordedCall& call : fakes.callsOf(QStringLiteral("tallyvex")))
        EXPECT_EQ(call.arguments, (QStringList{"-e", "127.0.0.1:8194", "-t", "3"}));
}

TEST(StatusPoller, OutputCutAfterTheCountersGivesNoSampleAndChangesNothing) {
    FakePrograms fakes;
    PlannedReader reader(fakes, {"uplink 10\ndownlink 20\nduration 5\n", "uplink 12\ndownlink 4000\n",
                                 "uplink 15\ndownlink 50\nduration 7\n"});

    const auto samples = pollUntil(fakes, reader, 2, 4);

    // The cut run neither reports its byte count as the uptime nor moves the counters it is measured from.
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].duration(), std::chrono::seconds(5));
    EXPECT_EQ(samples[1], V2rayStatus(std::chrono::seconds(7), ConnectionState::connected, 50, 15, 50, 15));
}

TEST(StatusPoller, RunsThatEndOutOfOrderAreAppliedInTheOrderTheyEnd) {
    FakePrograms fakes;
    PlannedReader reader(fakes, {"@after 1\nuplink 10\ndownlink 20\nduration 1\n",
                                 "@after none\nuplink 30\ndownlink 40\nduration 2\n"});

    const auto samples = pollUntil(fakes, reader, 2, 2);

    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0], V2rayStatus(std::chrono::seconds(2), ConnectionState::connected, 40, 30, 40, 30));
    EXPECT_EQ(samples[1], V2rayStatus(std::chrono::seconds(1), ConnectionState::connected, 20, 10, 20, 10));
}

TEST(StatusPoller, ReaderThatCannotStartKeepsTheTimerGoing) {
    FakePrograms fakes;
    auto samples = std::make_shared<std::vector<V2rayStatus>>();
    pelmora::StatusPoller poller(fakes.applicationFolder() + QStringLiteral("/tallyvex"), fakes.environment(),
                                 100ms, 60s, [samples](const V2rayStatus& sample) { samples->push_back(sample); });
    spinFor(150ms);
    PlannedReader reader(fakes, {"uplink 1\ndownlink 2\nduration 3\n"});

    EXPECT_TRUE(spinUntil([&] { return !samples->empty(); }));
    EXPECT_TRUE(poller.isActive());
    poller.cancel();
}

TEST(EngineStatus, StartRunsTheTimerAndTheStopsSampleIsTheLast) {
    FakePrograms fakes;
    addWindowsTools(fakes);
    fakes.addApplicationProgram(QStringLiteral("xray"), longRunningCore);
    // The first run answers at once, the second only once the engine has been stopped.
    PlannedReader reader(
        fakes, {"uplink 10\ndownlink 20\nduration 5\n", "@wait stopped\nuplink 11\ndownlink 21\nduration 6\n"});
    Received received;
    auto engine = makeEngine(fakes, received, 100ms);

    runTask(engine->startV2Ray(QStringLiteral("{}")));
    ASSERT_TRUE(spinUntil([&] { return reader.runs() >= 2 && !received.statuses.empty(); }));
    runTask(engine->stopV2Ray());
    reader.signal(QStringLiteral("stopped"));
    EXPECT_TRUE(spinUntil([&] { return reader.running() == 0; }, 60s));

    // The run still in flight at the stop would report a connection that no longer exists.
    ASSERT_EQ(received.statuses.size(), 2u);
    EXPECT_EQ(received.statuses[0], V2rayStatus(5s, ConnectionState::connected, 20, 10, 20, 10));
    EXPECT_EQ(received.statusAddresses[1], &V2rayStatus::disconnected());
    // The cancelled timer starts no more runs.
    const int runsAfterStop = reader.runs();
    spinFor(500ms);
    EXPECT_EQ(reader.running(), 0);
    EXPECT_EQ(reader.runs(), runsAfterStop);
}

TEST(StatusPoller, AReaderThatHangsIsEndedAtTheLimitAndTheTicksGoOn) {
    FakePrograms fakes;
    // The first run hangs; every later one answers.
    fakes.addApplicationProgram(QStringLiteral("tallyvex"),
                                QStringLiteral("if mkdir \"$FAKE_STATE/first\" 2>/dev/null; then\n"
                                               "  echo $$ > \"$FAKE_STATE/hung.pid\"; exec sleep 600\n"
                                               "fi\n"
                                               "printf 'uplink 1\\ndownlink 2\\nduration 3\\n' >&2\n"));
    auto samples = std::make_shared<std::vector<V2rayStatus>>();
    pelmora::StatusPoller poller(fakes.applicationFolder() + QStringLiteral("/tallyvex"), fakes.environment(),
                                 100ms, 2s, [samples](const V2rayStatus& sample) { samples->push_back(sample); });
    ASSERT_TRUE(spinUntil([&] { return !samples->empty(); }));
    const std::optional<qint64> pid = writtenPid(fakes, QStringLiteral("hung.pid"));
    ASSERT_TRUE(pid);
    EXPECT_TRUE(spinUntil([&] { return !processExists(*pid); })) << "the hung reader was ended";
    EXPECT_TRUE(poller.isActive());
    poller.cancel();
}
