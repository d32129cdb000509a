#pragma once

#include "engine_settings.h"
#include "providers/user_ip_info_provider.h"
#include "v2ray_status.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <memory>
#include <optional>

class PelmoraDesktop;
class SingOutbound;

namespace zelvan {

/// The application-wide connection state: the one engine object every screen uses, the latest status
/// sample, the core's recent log, and three values the home screen watches. One instance lives as long
/// as the root; each value is made at its first read.
/// What the server list remembers across its openings for the rest of the run.
struct ServerListFlags {
    /// The last answer to the list request was a list (true) or a blocked account (false); chooses the
    /// waiting view of the next opening.
    bool serversLoadedOnce = false;
    /// No speed test of the list is running.
    bool speedTestIdle = true;
    /// An automatic choice may still connect; clearing it cancels the choice.
    bool autoSelectActive = false;
};

class StateProviders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The providers are made once by main")
    Q_PROPERTY(int lastPing READ lastPing NOTIFY lastPingChanged)

public:
    /// How many of the core's most recent output chunks the log keeps. Nothing reads the log; the bound
    /// only keeps a long connection from growing it without limit.
    static constexpr qsizetype kLogLimit = 500;

    explicit StateProviders(EngineSettings engineSettings = EngineSettings::forRunningApplication(),
                            QObject* parent = nullptr);
    /// Stops the engine (without waiting) when it still has a connection to stop.
    ~StateProviders() override;

    /// The engine object, made at the first call with the log and status callbacks below. Once the
    /// application's end has closed the engine, one made afterwards is closed from birth.
    PelmoraDesktop& v2ray();
    /// For the application's end: stops and closes the engine when it exists, and has any engine made
    /// later start nothing.
    QCoro::Task<void> closeEngine();
    /// Whether the engine holds a connection, or one still starting, that a stop would end.
    bool hasConnection() const;
    /// How many connections the engine has been asked to start in this run.
    std::uint64_t connectionStarts() const;

    /// The latest status sample; the disconnected sample until the engine reports one.
    const V2rayStatus& status() const { return m_status; }
    /// The engine's status callback: holds the sample and tells the watchers, unless both the held and the
    /// new sample are the one disconnected sample (then nothing changed).
    void receiveStatus(const V2rayStatus& sample);

    /// The core's output chunks in arrival order, at most kLogLimit of them.
    const QStringList& log() const { return m_log; }
    /// The engine's log callback.
    void receiveLog(const QString& chunk);

    /// The outbound of the built-in share link, built at the first call. Only watched, never connected.
    const SingOutbound* configOutbound();
    /// The built-in share link itself.
    static QString builtinLink();

    /// The last measured delay of a server as the client shows it (half the tester's milliseconds, or -1):
    /// 0 at start, written by every delay test of the home screen and the server list.
    int lastPing() const { return m_lastPing; }
    void setLastPing(int value);

    /// The public address from the HTTPS service, asked once per run at the first watch.
    UserIpInfoProvider& userIp() { return m_userIp; }

    /// Where the engine finds its programs, for the client's own child processes.
    const EngineSettings& engineSettings() const { return m_engineSettings; }

    ServerListFlags& serverListFlags() { return m_serverListFlags; }

    ConnectionType connectionType() const { return ConnectionType::systemProxy; }
    std::optional<int> serverDelay() const { return std::nullopt; }

signals:
    void statusChanged();
    void logChanged();
    void lastPingChanged();

private:
    EngineSettings m_engineSettings;
    std::unique_ptr<PelmoraDesktop> m_engine;
    bool m_engineClosed = false;
    V2rayStatus m_status;
    bool m_holdsDisconnectedSample = true;
    QStringList m_log;
    std::unique_ptr<SingOutbound> m_configOutbound;
    int m_lastPing = 0;
    UserIpInfoProvider m_userIp;
    ServerListFlags m_serverListFlags;
};

} // namespace zelvan
