#pragma once

#include <QCoroTask>
#include <QObject>

namespace pelmora {

/// The system-proxy command sequences that one engine has started and that have not ended yet, so that a
/// caller about to end the process can wait for them instead of cutting them off half-way.
class ProxyRuns : public QObject {
    Q_OBJECT

public:
    /// Counts `run` while it runs; its failure is passed on.
    QCoro::Task<void> track(QCoro::Task<void> run);
    /// Completes when no tracked sequence is running (at once when none is).
    QCoro::Task<void> settled();

signals:
    void allSettled();

private:
    int m_running = 0;
};

} // namespace pelmora
