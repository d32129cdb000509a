/*
 * Counts the sequences still running and emits allSettled when the count drops back to zero,
 * whether a run succeeded or failed; settled() waits on that signal.
 */
#include "proxy_runs.h"

#include <QCoroSignal>
#include <QPointer>
#include <exception>

namespace pelmora {

QCoro::Task<void> ProxyRuns::track(QCoro::Task<void> run) {
    ++m_running;
    const QPointer<ProxyRuns> self(this);
    std::exception_ptr failure;
    try {
        co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    // The QPointer keeps a ProxyRuns destroyed while the run was suspended from being touched.
    if (self && --self->m_running == 0)
        emit self->allSettled();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ProxyRuns::settled() {
    if (m_running > 0)
        co_await qCoro(this, &ProxyRuns::allSettled);
}

} // namespace pelmora
