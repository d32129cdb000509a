#pragma once

#include "engine_settings.h"
#include "v2ray_status.h"

#include <QCoroTask>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

namespace pelmora {
class StatusPoller;
} // namespace pelmora

/// Where the engine's one connection stands. `starting` runs from a start's first step until its core has
/// been created; `stopping` from a stop until the core it killed has ended, so that the next core does not
/// find the old one still on its ports.
enum class EngineState { idle, starting, running, stopping };

/// A start that a later stop or start took over before it was done: it started nothing that outlives it.
/// Whoever took over owns the connection now, so the caller of the cancelled start reports nothing.
class EngineStartCancelled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The connection engine: runs the proxy core on a configuration document, points the Windows system
/// proxy at it, reports the connection's status every second and measures a server's delay.
///
/// Everything runs on the event-loop thread. Each instance works alone; two instances share only the
/// outside programs and the Windows settings.
///
/// Starts and stops may overlap: every start and every stop opens a new generation of the connection, and
/// a start goes on after each of its waits only while its generation is still the current one. So a stop
/// always stops, also a core that is still being created, and what a start would still do (status timer,
/// system proxy) never happens once something else has been asked for.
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
    /// starts the core on it; then starts the status timer and the set sequence of the system proxy.
    /// Completes before the proxy commands and the first status tick have run. A connection that runs or
    /// starts is stopped first (as stopV2Ray does), so the core always runs the newest document. Fails with
    /// the file or process error when the core cannot be started, and with EngineStartCancelled when a
    /// later stop or start took over first; either way neither the status timer nor the system proxy is
    /// touched.
    QCoro::Task<void> startV2Ray(QString config);

    /// Kills the core, one still being created included, starts clearing the system proxy, cancels the
    /// status timer (runs still in flight report nothing) and reports V2rayStatus::disconnected(). Safe to
    /// call when nothing was started.
    QCoro::Task<void> stopV2Ray();

    /// The last stop, for the application's end: stops as stopV2Ray does, then refuses every later start
    /// and makes every later stop do nothing, so that nothing starts a program after the end's own
    /// clearing has finished.
    QCoro::Task<void> close();
    /// Closes an engine that has never started anything, without a stop: one first made after the
    /// application's end began has nothing to stop, and its stop's clearing would only come after the end's.
    void closeUnused();

    /// The delay in milliseconds that the delay tester reports for the share link `link`, or -1 when it
    /// reports none. Sets no time limit of its own. Fails only when the tester cannot be started.
    QCoro::Task<int64_t> getServerDelay(QString link);
    /// The same within `limit`: a tester still running then is ended and the result is -1.
    QCoro::Task<int64_t> getServerDelay(QString link, std::chrono::milliseconds limit);

    /// Asks for the set sequence of the Windows system proxy for `proxy`, or the clear sequence for the
    /// empty text, and completes without waiting for any command. The sequence takes its place in the
    /// process's one proxy queue now: a request made later, by this engine or anyone else, supersedes it. A
    /// tool that cannot be started ends its sequence; the error goes to the developer log.
    QCoro::Task<void> setSystemProxy(QString proxy);

    ConnectionType connectionType() const noexcept { return m_connectionType; }
    /// How many starts this engine has accepted: someone who must not undo a connection made meanwhile
    /// compares it before and after.
    std::uint64_t startsAccepted() const noexcept { return m_startsAccepted; }

    EngineState state() const;
    bool isClosed() const noexcept { return m_closed; }

private:
    struct Callbacks;
    /// Shared with the engine's coroutines, which hold it weakly: once the engine is gone, or another
    /// generation has begun, a coroutine that resumes leaves the engine alone.
    struct Life {
        std::uint64_t generation = 0;
    };

    static bool isCurrent(const std::weak_ptr<Life>& life, std::uint64_t generation);
    /// Ends the connection's core and whatever its start would still do; the rest of the stop is the caller's.
    void endGeneration();
    QCoro::Task<void> coreEnded();

    QCoro::Task<QString> _validateConfig();
    QCoro::Task<void> _runXRay(QString config, std::uint64_t generation);
    void _stopXRay();
    QCoro::Task<QString> _getXRayPath();
    static int64_t _getDelayFromOutput(const QString& output);
    QCoro::Task<void> _startStatusTimer();
    QCoro::Task<void> _setWindowsSystemProxy(QString proxy);

    std::shared_ptr<Callbacks> m_callbacks;
    std::shared_ptr<Life> m_life;
    std::unique_ptr<QProcess> m_coreProcess;
    /// The core of the start under way, owned by that start until it has been created; a stop kills it.
    QProcess* m_startingCore = nullptr;
    /// Non-zero while the start of that generation is under way.
    std::uint64_t m_startingGeneration = 0;
    /// The core the last stop killed, until it has ended.
    QPointer<QProcess> m_endingCore;
    std::unique_ptr<pelmora::StatusPoller> m_statusTimer;
    std::uint64_t m_startsAccepted = 0;
    ConnectionType m_connectionType = ConnectionType::systemProxy;
    EngineSettings m_settings;
    bool m_closed = false;
};
