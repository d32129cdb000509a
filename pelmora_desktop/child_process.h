#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace pelmora {

/// A program that could not be started at all: missing, not executable, or not found on the search path.
class ProcessStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The program `name` as the system's program search finds it on the PATH of `environment`; empty when no
/// folder there holds it. Children get `environment`, so they are looked up the way it says, not the way
/// the client's own PATH says.
QString findProgram(const QString& name, const QProcessEnvironment& environment);

/// Starts `program` with `arguments` (each one argument, no shell) in `process` and completes once the
/// child exists. Raises ProcessStartError when it cannot be started.
QCoro::Task<void> startChild(QProcess& process, QString program, QStringList arguments);

/// Completes when the child of `process` has ended (at once when it is not running).
QCoro::Task<void> childFinished(QProcess& process);

/// Which output of a finished child the caller wants; the other streams are dropped unread.
enum class KeptOutput { none, standardOutput, standardError };

/// Runs `program` to its end, directly (no shell), and gives the kept output. The exit code is not looked
/// at; a child that runs and fails is a normal outcome. Raises ProcessStartError when it cannot start.
QCoro::Task<QByteArray> runToEnd(QString program, QStringList arguments, QProcessEnvironment environment,
                                 KeptOutput kept);

/// The same, but a child still running when `limit` has passed is killed and gives nothing: a program that
/// hangs is not left behind.
QCoro::Task<std::optional<QByteArray>> runToEndWithin(QString program, QStringList arguments,
                                                      QProcessEnvironment environment, KeptOutput kept,
                                                      std::chrono::milliseconds limit);

} // namespace pelmora
