#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

namespace zelvan {

class Settings;
class StateProviders;

/// The stored connected flag that a crash, a kill or a power cut while connected leaves on: the machine's
/// proxy still points at a core that is gone. At start-up, before any screen exists that could connect,
/// the client ends any core left behind and clears the proxy, and only then clears the flag, so that a run
/// cut off meanwhile leaves the flag to the next start.
class StaleConnection : public QObject {
    Q_OBJECT

public:
    StaleConnection(Settings& settings, StateProviders& providers, QObject* parent = nullptr);

    /// Starts the clearing when the stored flag is on, and returns at once. When it has ended, the flag is
    /// cleared unless a connection has been started meanwhile, from any screen: that one owns it now. A
    /// connection's core start waits for the clearing's taskkill, and its proxy set comes after the
    /// clearing's in the proxy queue.
    void clearAtStartUp();

    /// While the clearing runs and no connection has been started since, the stored flag speaks of a
    /// connection that is gone, and nothing may show it as connected.
    bool flagIsStale() const;

signals:
    void flagIsStaleChanged();

private:
    void clearingEnded();
    bool connectedSinceClearingBegan() const;

    Settings& m_settings;
    QPointer<StateProviders> m_providers;
    bool m_clearing = false;
    std::uint64_t m_startsBefore = 0;
};

} // namespace zelvan
