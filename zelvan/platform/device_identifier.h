#pragma once

#include <QCoroTask>
#include <QString>

namespace zelvan {

/// A stable identifier of this machine: the same text on every run of the client on it.
class DeviceIdentifier {
public:
    virtual ~DeviceIdentifier() = default;
    /// The identifier; raises std::runtime_error when the system has none to give.
    virtual QCoro::Task<QString> identifier() = 0;
};

/// The machine's own identifier: the machine GUID on Windows, /etc/machine-id (or the D-Bus machine id)
/// elsewhere, as Qt reads them.
class SystemDeviceIdentifier final : public DeviceIdentifier {
public:
    QCoro::Task<QString> identifier() override;
};

} // namespace zelvan
