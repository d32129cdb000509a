#pragma once

#include <QCoroTask>
#include <QString>

namespace zelvan {

/// The status record of the mobile VPN-service channel, at its default.
struct MobileVpnStatus {
    QString duration = QStringLiteral("00:00:00");
    qint64 uploadSpeed = 0;
    qint64 downloadSpeed = 0;
    qint64 upload = 0;
    qint64 download = 0;
    QString state = QStringLiteral("DISCONNECTED");
};

/// The channel to a mobile system's VPN service. The desktop client only ever asks it to stop.
class MobileVpnChannel {
public:
    virtual ~MobileVpnChannel() = default;
    virtual QCoro::Task<void> stopV2Ray() = 0;
};

/// There is no such service on a desktop: stopping does nothing.
class DesktopMobileVpnChannel final : public MobileVpnChannel {
public:
    QCoro::Task<void> stopV2Ray() override { co_return; }
};

} // namespace zelvan
