/*
 * Runs the start-up clearing of the stored connected flag as a detached coroutine and reports,
 * through one signal, while that flag must not be trusted. A connection start is noticed by
 * comparing the providers' start count with the one taken when the clearing began.
 */
#include "app/stale_connection.h"

#include "async/detached.h"
#include "helpers/xray_killer.h"
#include "providers/state_providers.h"
#include "store/settings.h"

namespace zelvan {

StaleConnection::StaleConnection(Settings& settings, StateProviders& providers, QObject* parent)
    : QObject(parent), m_settings(settings), m_providers(&providers) {}

void StaleConnection::clearAtStartUp() {
    // A second call while clearing, providers that are gone or a flag that is already off all do
    // nothing, so flagIsStale stays false.
    if (m_clearing || !m_providers || !m_settings.flag(keys::isConnectWin))
        return;
    m_clearing = true;
    m_startsBefore = m_providers->connectionStarts();
    emit flagIsStaleChanged();
    detached([](QPointer<StaleConnection> self, EngineSettings engine) -> QCoro::Task<void> {
        auto clearing = endCoreAndClearProxy(std::move(engine)); // takes its places before the first await
        co_await std::move(clearing);
        // The QPointer turns a destroyed object into a skipped end, and the stored flag is then
        // left as it is.
        if (self)
            self->clearingEnded();
    }(this, m_providers->engineSettings()));
}

bool StaleConnection::flagIsStale() const {
    return m_clearing && !connectedSinceClearingBegan();
}

bool StaleConnection::connectedSinceClearingBegan() const {
    // Providers that are gone mean the run is ending: the flag is left to the next start.
    return !m_providers || m_providers->connectionStarts() != m_startsBefore;
}

void StaleConnection::clearingEnded() {
    m_clearing = false;
    if (!connectedSinceClearingBegan())
        m_settings.set(keys::isConnectWin, false);
    emit flagIsStaleChanged();
}

} // namespace zelvan
