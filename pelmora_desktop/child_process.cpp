#include "child_process.h"

#include <QDir>
#include <QObject>
#include <QStandardPaths>
#include <QTimer>
#include <coroutine>
#include <memory>

namespace pelmora {

namespace {

// Resumes the waiting coroutine on the first of the given signals. The resumption is queued, so it never
// runs inside the signal's emission: the coroutine may delete the process it waited for.
class FirstSignal {
public:
    explicit FirstSignal(QProcess& process, bool ready) : m_process(process), m_ready(ready) {}

    bool await_ready() const noexcept { return m_ready; }
    void await_suspend(std::coroutine_handle<> waiter) {
        auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
        auto resume = [waiter, connections] {
            for (const auto& connection : *connections)
                QObject::disconnect(connection);
            waiter.resume();
        };
        if (m_process.state() == QProcess::Starting) {
            connections->push_back(
                QObject::connect(&m_process, &QProcess::started, &m_process, resume, Qt::QueuedConnection));
            connections->push_back(
                QObject::connect(&m_process, &QProcess::errorOccurred, &m_process, resume, Qt::QueuedConnection));
        } else {
            connections->push_back(
                QObject::connect(&m_process, &QProcess::finished, &m_process, resume, Qt::QueuedConnection));
        }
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
    co_await FirstSignal(process, process.state() != QProcess::Starting);
    if (process.state() != QProcess::Running && process.error() == QProcess::FailedToStart)
        throw ProcessStartError(describeStartFailure(program, process).toStdString());
}

QCoro::Task<void> childFinished(QProcess& process) {
    co_await FirstSignal(process, process.state() == QProcess::NotRunning);
}

namespace {

QCoro::Task<std::optional<QByteArray>> run(QString program, QStringList arguments, QProcessEnvironment environment,
                                           KeptOutput kept, std::optional<std::chrono::milliseconds> limit) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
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
        QObject::connect(&limitTimer, &QTimer::timeout, process.get(), [&timedOut, child = process.get()] {
            timedOut = true;
            child->kill();
        });
        limitTimer.start(*limit);
    }
    co_await childFinished(*process);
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
    co_return QByteArray();
}

} // namespace

QCoro::Task<QByteArray> runToEnd(QString program, QStringList arguments, QProcessEnvironment environment,
                                 KeptOutput kept) {
    auto running = run(std::move(program), std::move(arguments), std::move(environment), kept, std::nullopt);
    co_return (co_await std::move(running)).value_or(QByteArray());
}

QCoro::Task<std::optional<QByteArray>> runToEndWithin(QString program, QStringList arguments,
                                                      QProcessEnvironment environment, KeptOutput kept,
                                                      std::chrono::milliseconds limit) {
    return run(std::move(program), std::move(arguments), std::move(environment), kept, limit);
}

} // namespace pelmora
