/*
 * Tests for zelvan::waitAtMost and zelvan::detached, using coroutines that sleep on a QCoro timer
 * and then either return a value or throw. testsupport::runTask drives a task to its result, and
 * spinUntil or spinFor keep events flowing so that tasks left running after a timeout can still
 * finish.
 */
#include "async/detached.h"
#include "async/wait_at_most.h"
#include "run_task.h"

#include <QCoro/QCoroTimer>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Sets *finished only after the sleep, so a test can tell whether the task ran to its end; nullptr
// skips the flag.
QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value, bool* finished = nullptr) {
    co_await QCoro::sleepFor(delay);
    if (finished)
        *finished = true;
    co_return value;
}

QCoro::Task<int> failAfter(std::chrono::milliseconds delay) {
    co_await QCoro::sleepFor(delay);
    throw std::runtime_error("broken pipe");
}

// Filled by captureLog only while it is the installed handler, and cleared by the Detached test
// first.
QStringList g_logged;
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "zelvan.uncaught")
        g_logged << message;
}

} // namespace

TEST(WaitAtMost, GivesTheValueOfATaskThatFinishesInTime) {
    EXPECT_EQ(testsupport::runTask(zelvan::waitAtMost(valueAfter(10ms, 7), 1s)), std::optional<int>(7));
}

// A 300ms task against a 50ms limit gives an empty result at once, and the flag turns true later,
// so the timeout does not cancel the task.
TEST(WaitAtMost, GivesNothingOnTimeOutAndTheTaskGoesOn) {
    bool finished = false;
    auto result = testsupport::runTask(zelvan::waitAtMost(valueAfter(300ms, 7, &finished), 50ms));
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(finished);
    EXPECT_TRUE(testsupport::spinUntil([&] { return finished; }, 60s)) << "the loser must keep running";
}

TEST(WaitAtMost, RaisesAFailureWithinTheLimit) {
    EXPECT_THROW(testsupport::runTask(zelvan::waitAtMost(failAfter(10ms), 1s)), std::runtime_error);
}

TEST(WaitAtMost, DropsALateFailure) {
    auto result = testsupport::runTask(zelvan::waitAtMost(failAfter(200ms), 20ms));
    EXPECT_FALSE(result.has_value());
    // 300ms outlasts the 200ms failure, so the throw happens inside this spin.
    testsupport::spinFor(300ms); // the late failure must not escape anywhere
}

TEST(WaitAtMost, ReportsWhetherAVoidTaskFinished) {
    EXPECT_TRUE(testsupport::runTask(zelvan::waitAtMost(QCoro::sleepFor(10ms), 1s)));
    EXPECT_FALSE(testsupport::runTask(zelvan::waitAtMost(QCoro::sleepFor(500ms), 10ms)));
}

TEST(Detached, RunsToTheEndAndSendsAFailureToTheUncaughtHandler) {
    g_logged.clear();
    auto previous = qInstallMessageHandler(captureLog);
    bool finished = false;
    zelvan::detached(valueAfter(10ms, 1, &finished));
    zelvan::detached(failAfter(10ms));
    testsupport::spinUntil([&] { return finished && !g_logged.isEmpty(); }, 60s);
    // The previous handler goes back before any assertion, since a failing ASSERT_EQ returns early
    // and would leave captureLog installed.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(finished);
    ASSERT_EQ(g_logged.size(), 1);
    EXPECT_TRUE(g_logged.front().contains("broken pipe")) << g_logged.front().toStdString();
}
