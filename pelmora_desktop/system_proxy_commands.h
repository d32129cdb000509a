#pragma once

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <vector>

namespace pelmora {

/// One Windows command-line tool run, started by its plain name through the program search.
struct ProxyCommand {
    QString program;
    QStringList arguments;

    bool operator==(const ProxyCommand&) const = default;
};

/// The seven commands that point the user's Internet settings, WinHTTP and the proxy environment variables
/// at `proxy`.
std::vector<ProxyCommand> setSystemProxyCommands(const QString& proxy);

/// The six commands that turn the system proxy off again. "ProxyServer" keeps its last value.
std::vector<ProxyCommand> clearSystemProxyCommands();

/// Runs `commands` one after another, each to its end, with outputs dropped and exit codes ignored (a tool
/// without the rights to change a setting must not keep the others from running). A tool that cannot be
/// started ends the run there with ProcessStartError.
QCoro::Task<void> runProxyCommands(std::vector<ProxyCommand> commands, QProcessEnvironment environment);

/// The set commands for a proxy text, the clear commands for the empty text.
QCoro::Task<void> applyWindowsSystemProxy(QString proxy, QProcessEnvironment environment);

} // namespace pelmora
