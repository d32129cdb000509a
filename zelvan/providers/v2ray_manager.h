#pragma once

#include "platform/mobile_vpn_channel.h"

#include <QObject>
#include <memory>

namespace zelvan {

/// Holds the status of the mobile VPN-service channel; nothing on the desktop changes it, so watchers only
/// use it as a trigger.
class MobileVpnStatusNotifier : public QObject {
    Q_OBJECT

public:
    const MobileVpnStatus& value() const { return m_value; }

signals:
    void valueChanged();

private:
    MobileVpnStatus m_value;
};

/// The process-wide holder of the mobile VPN-service channel and its status.
class V2rayManager {
public:
    /// The one instance, made at its first use.
    static V2rayManager& i();

    MobileVpnStatusNotifier& status() { return m_status; }
    /// The channel's facade, made at the first call.
    MobileVpnChannel& vpnChannel();

private:
    V2rayManager() = default;

    MobileVpnStatusNotifier m_status;
    std::unique_ptr<MobileVpnChannel> m_channel;
};

} // namespace zelvan
