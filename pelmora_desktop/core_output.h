#pragma once

#include <QProcess>
#include <QString>
#include <functional>

namespace pelmora {

/// Hands every chunk that the core writes on standard output or standard error, in arrival order, to
/// `forward` as "[sing-box] " followed by the chunk decoded by itself as UTF-8. A chunk that is not valid
/// UTF-8 (a character split between two chunks included) is lost and its error goes to the handler of
/// uncaught errors; later chunks still arrive.
void forwardCoreOutput(QProcess& core, std::function<void(const QString&)> forward);

/// Stops forwarding the core's output.
void stopForwardingCoreOutput(QProcess& core);

} // namespace pelmora
