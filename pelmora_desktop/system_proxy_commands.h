#pragma once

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

/// The set commands for a proxy text, the clear commands for the empty text.
std::vector<ProxyCommand> systemProxyCommands(const QString& proxy);

} // namespace pelmora
