/*
 * Starts child programs and waits for them from coroutines while the event loop keeps running.
 * startChild launches the process and suspends on a FirstSignal until it has started or failed.
 * childFinished suspends until the child has finished or the process object is destroyed. run
 * chains the two, sends unwanted streams to the null device and, when given a limit, arms a timer
 * that kills the child. runToEnd and runToEndWithin both call run; they differ only in whether a
 * limit is passed and whether a timeout reaches the caller as none.
 */
#include "child_process.h"

#include <QDir>
#include <QObject>
#include <QStandardPaths>
#include <QTimer>
#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace pelmora {

namespace {

// Resumes the waiting coroutine on the first of the given signals, or when the process is deleted first. The
// resumption is queued to a receiver of the waiter's own: it never runs inside the signal's emission (the
// coroutine may delete the process it waited for), and it still arrives when the process is deleted before
// the queued call is delivered.
class FirstSignal {
public:
    explicit FirstSignal(QProcess& process, bool ready) : m_process(process), m_ready(ready) {}

    bool await_ready() const noexcept { return m_ready; }
    // Waiting lives on the heap and owns its own receiver, so it outlives both this awaiter, a
    // temporary of the co_await, and the process.
    void await_suspend(std::coroutine_handle<> waiter) {
        struct Waiting {
            QObject receiver;
            std::vector<QMetaObject::Connection> connections;
            bool resumed = false;
        };
        auto* waiting = new Waiting;
        auto resume = [waiter, waiting] {
            // Several signals can be queued before the first is delivered, for example
            // errorOccurred and then destroyed; only the first call resumes the coroutine.
            if (std::exchange(waiting->resumed, true))
                return;
            for (const auto& connection : waiting->connections)
                QObject::disconnect(connection);
            // The receiver may not be deleted inside its own call; its calls still pending see `resumed`.
            QTimer::singleShot(0, [waiting] { delete waiting; });
            // Resuming comes last because the coroutine may delete the process at once; waiting
            // stays alive until the queued delete runs.
            waiter.resume();
        };
        QObject* receiver = &waiting->receiver;
        auto& connections = waiting->connections;
        // While Starting, either started or errorOccurred ends the wait; in any other state only
        // finished does.
        if (m_process.state() == QProcess::Starting) {
            connections.push_back(
                QObject::connect(&m_process, &QProcess::started, receiver, resume, Qt::QueuedConnection));
            connections.push_back(
                QObject::connect(&m_process, &QProcess::errorOccurred, receiver, resume, Qt::QueuedConnection));
        } else {
            connections.push_back(
                QObject::connect(&m_process, &QProcess::finished, receiver, resume, Qt::QueuedConnection));
        }
        // Without this, a process deleted while being waited on would leave the coroutine
        // suspended for good.
        connections.push_back(
            QObject::connect(&m_process, &QObject::destroyed, receiver, resume, Qt::QueuedConnection));
    }
    void await_resume() const noexcept {}

private:
    QProcess& m_process;
    bool m_ready;
};

QString describeStartFailure(const QString& program, const QProcess& process) {
    return QStringLiteral("Cannot start %1: %2").arg(program, process.errorString());
}

} // namespace

QString findProgram(const QString& name, const QProcessEnvironment& environment) {
    const QStringList folders =
        environment.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    if (folders.isEmpty())
        return {};
    return QStandardPaths::findExecutable(name, folders);
}

QCoro::Task<void> startChild(QProcess& process, QString program, QStringList arguments) {
    process.start(program, arguments);
    // No suspension when the start has already left Starting, for example after a failure reported
    // during start().
    co_await FirstSignal(process, process.state() != QProcess::Starting);
    // A child that started and then exited already is NotRunning, but its error is not
    // FailedToStart, so it is not reported as a start failure.
    if (process.state() != QProcess::Running && process.error() == QProcess::FailedToStart)
        throw ProcessStartError(describeStartFailure(program, process).toStdString());
}

QCoro::Task<void> childFinished(QProcess& process) {
    // A process that is not running completes at once.
    co_await FirstSignal(process, process.state() == QProcess::NotRunning);
}

namespace {

QCoro::Task<std::optional<QByteArray>> run(QString program, QStringList arguments, QProcessEnvironment environment,
                                           KeptOutput kept, std::optional<std::chrono::milliseconds> limit) {
    // The process is deleted with the coroutine frame, after its output has been read.
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // Streams other than the kept one go to the null device instead of being buffered unread;
    // standard input is also null, so the child reads end of file.
    if (kept != KeptOutput::standardOutput)
        process->setStandardOutputFile(QProcess::nullDevice());
    if (kept != KeptOutput::standardError)
        process->setStandardErrorFile(QProcess::nullDevice());
    process->setStandardInputFile(QProcess::nullDevice());
    co_await startChild(*process, program, arguments);
    QTimer limitTimer;
    bool timedOut = false;
    if (limit) {
        limitTimer.setSingleShot(true);
        // The process is the connection's context, so the kill is never called once the process is
        // gone.
        QObject::connect(&limitTimer, &QTimer::timeout, process.get(), [&timedOut, child = process.get()] {
            timedOut = true;
            child->kill();
        });
        limitTimer.start(*limit);
    }
    co_await childFinished(*process);
    // A killed child gives none, even if it wrote output before the kill.
    if (timedOut)
        co_return std::nullopt;
    switch (kept) {
    case KeptOutput::standardOutput:
        co_return process->readAllStandardOutput();
    case KeptOutput::standardError:
        co_return process->readAllStandardError();
    case KeptOutput::none:
        break;
    }
    // KeptOutput::none ends here with an empty array.
    co_return QByteArray();
}

} // namespace

QCoro::Task<QByteArray> runToEnd(QString program, QStringList arguments, QProcessEnvironment environment,
                                 KeptOutput kept) {
    auto running = run(std::move(program), std::move(arguments), std::move(environment), kept, std::nullopt);
    // With no limit, run never times out, so value_or never replaces a result.
    co_return (co_await std::move(running)).value_or(QByteArray());
}

QCoro::Task<std::optional<QByteArray>> runToEndWithin(QString program, QStringList arguments,
                                                      QProcessEnvironment environment, KeptOutput kept,
                                                      std::chrono::milliseconds limit) {
    // A killed child reaches the caller as none.
    return run(std::move(program), std::move(arguments), std::move(environment), kept, limit);
}

} // namespace pelmora
