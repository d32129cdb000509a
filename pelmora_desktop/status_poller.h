#pragma once

#include "v2ray_status.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace pelmora {

/// The status timer: every period it runs the statistics reader and turns its answer into a status sample.
/// Ticks do not wait for each other; each applies its answer when its reader run ends.
class StatusPoller {
public:
    using Deliver = std::function<void(const V2rayStatus&)>;

    /// Starts ticking at once. `readerPath` is the reader program; children get `environment`. A reader run
    /// still going after `readerLimit` is ended, and its tick reports nothing.
    StatusPoller(QString readerPath, QProcessEnvironment environment, std::chrono::milliseconds period,
                 std::chrono::milliseconds readerLimit, Deliver deliver);
    /// Cancels the timer.
    ~StatusPoller();

    StatusPoller(const StatusPoller&) = delete;
    StatusPoller& operator=(const StatusPoller&) = delete;

    /// Stops further ticks; runs already in flight deliver nothing, so the stop's own sample is the last.
    void cancel();
    bool isActive() const { return m_timer.isActive(); }

private:
    struct Shared;

    void onTimeout();
    static QCoro::Task<void> runTick(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    QTimer m_timer;
    QElapsedTimer m_clock;
    std::chrono::milliseconds m_period;
};

} // namespace pelmora
