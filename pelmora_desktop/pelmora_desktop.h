#pragma once

#include "engine_settings.h"
#include "v2ray_status.h"

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QProcess;

namespace pelmora {
class ProxyRuns;
class StatusPoller;
} // namespace pelmora

/// The connection engine: runs the proxy core on a configuration document, points the Windows system
/// proxy at it, reports the connection's status every second and measures a server's delay.
///
/// Everything runs on the event-loop thread. Each instance works alone; two instances share only the
/// outside programs and the Windows settings.
class PelmoraDesktop {
public:
    /// Receives every chunk of the core's output, prefixed with "[sing-box] ".
    using LogCallback = std::function<void(const QString&)>;
    /// Receives every status sample, and the disconnected sample when the connection stops.
    using StatusCallback = std::function<void(const V2rayStatus&)>;

    /// Starts nothing. The callbacks belong to the caller and must stay usable while the instance lives.
    PelmoraDesktop(LogCallback logCallback, StatusCallback statusCallback,
                   EngineSettings settings = EngineSettings::forRunningApplication());
    /// Kills a core that this instance still runs; status runs still in flight deliver nothing.
    ~PelmoraDesktop();

    PelmoraDesktop(const PelmoraDesktop&) = delete;
    PelmoraDesktop& operator=(const PelmoraDesktop&) = delete;

    /// Writes `config` (the whole core document as JSON text) to config.json in the application folder and
    /// starts the core on it, unless this instance already runs one; then (re)starts the status timer and
    /// the set sequence of the system proxy. Completes before the proxy commands and the first status tick
    /// have run. Fails with the file or process error when the core cannot be started; then neither the
    /// status timer nor the system proxy is touched.
    QCoro::Task<void> startV2Ray(QString config);

    /// Kills the core, starts clearing the system proxy, cancels the status timer and reports
    /// V2rayStatus::disconnected(). Safe to call when nothing was started.
    QCoro::Task<void> stopV2Ray();

    /// The delay in milliseconds that the delay tester reports for the share link `link`, or -1 when it
    /// reports none. Sets no time limit of its own. Fails only when the tester cannot be started.
    QCoro::Task<int64_t> getServerDelay(QString link);
    /// The same within `limit`: a tester still running then is ended and the result is -1.
    QCoro::Task<int64_t> getServerDelay(QString link, std::chrono::milliseconds limit);

    /// Starts the set sequence of the Windows system proxy for `proxy`, or the clear sequence for the empty
    /// text, and completes without waiting for any command. A tool that cannot be started ends its
    /// sequence; the error goes to the developer log.
    QCoro::Task<void> setSystemProxy(QString proxy);

    /// Completes when every system-proxy sequence this instance has started has ended, for a caller that
    /// is about to end the process.
    QCoro::Task<void> proxyCommandsSettled();

    ConnectionType connectionType() const noexcept { return m_connectionType; }

    /// True while this instance holds a core process that has not ended, or is on its way to starting one.
    /// startV2Ray writes and starts nothing then, so a caller that wants another server stops it first.
    bool holdsRunningCore() const;

private:
    struct Callbacks;

    QCoro::Task<QString> _validateConfig();
    QCoro::Task<void> _runXRay(QString config);
    void _stopXRay();
    QCoro::Task<QString> _getXRayPath();
    static int64_t _getDelayFromOutput(const QString& output);
    QCoro::Task<void> _startStatusTimer();
    QCoro::Task<void> _setWindowsSystemProxy(QString proxy);

    std::shared_ptr<Callbacks> m_callbacks;
    std::unique_ptr<QProcess> m_coreProcess;
    std::unique_ptr<pelmora::StatusPoller> m_statusTimer;
    std::unique_ptr<pelmora::ProxyRuns> m_proxyRuns;
    ConnectionType m_connectionType = ConnectionType::systemProxy;
    EngineSettings m_settings;
    bool m_coreStarting = false;
};
