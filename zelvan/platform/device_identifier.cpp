/*
 * Reads Qt's machine-unique id and returns it as Latin-1 text. An empty id raises instead of
 * returning an empty identifier.
 */
#include "platform/device_identifier.h"

#include <QSysInfo>
#include <stdexcept>

namespace zelvan {

QCoro::Task<QString> SystemDeviceIdentifier::identifier() {
    const QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        throw std::runtime_error("This machine has no machine identifier (no machine GUID or /etc/machine-id)");
    co_return QString::fromLatin1(id);
}

} // namespace zelvan
