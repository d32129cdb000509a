#include "status_poller.h"

#include "async/detached.h"
#include "child_process.h"
#include "status_reading.h"
#include "status_totals.h"

#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcStatus, "pelmora.status")

namespace pelmora {

namespace {

// 8194 is where the core's statistics service listens; 3 s bounds each reader run.
const QStringList readerArguments = {QStringLiteral("-e"), QStringLiteral("127.0.0.1:8194"), QStringLiteral("-t"),
                                     QStringLiteral("3")};

} // namespace

// Outlives the timer: a run still in flight when the timer goes applies its answer here.
struct StatusPoller::Shared {
    QString readerPath;
    QProcessEnvironment environment;
    std::chrono::milliseconds readerLimit{};
    Deliver deliver;
    StatusTotals totals;
    int64_t tickCount = 0;
    /// Set by cancel: a run that ends afterwards would report a connection that was stopped.
    bool cancelled = false;
};

StatusPoller::StatusPoller(QString readerPath, QProcessEnvironment environment, std::chrono::milliseconds period,
                           std::chrono::milliseconds readerLimit, Deliver deliver)
    : m_shared(std::make_shared<Shared>()), m_period(std::max(period, std::chrono::milliseconds(1))) {
    m_shared->readerPath = std::move(readerPath);
    m_shared->environment = std::move(environment);
    m_shared->readerLimit = readerLimit;
    m_shared->deliver = std::move(deliver);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(m_period);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { onTimeout(); });
    m_clock.start();
    m_timer.start();
}

StatusPoller::~StatusPoller() {
    cancel();
}

void StatusPoller::cancel() {
    m_timer.stop();
    m_shared->cancelled = true;
}

void StatusPoller::onTimeout() {
    // The count is the number of whole periods passed, so it jumps when a busy loop made events late.
    const int64_t periodsPassed = m_clock.elapsed() / m_period.count();
    m_shared->tickCount = std::max(m_shared->tickCount + 1, periodsPassed);
    zelvan::detached(runTick(m_shared));
}

QCoro::Task<void> StatusPoller::runTick(std::shared_ptr<Shared> shared) {
    const std::optional<QByteArray> output = co_await runToEndWithin(
        shared->readerPath, readerArguments, shared->environment, KeptOutput::standardError, shared->readerLimit);
    if (shared->cancelled)
        co_return;
    if (!output) {
        qCWarning(lcStatus) << "the status reader was ended after" << shared->readerLimit.count() << "ms";
        co_return;
    }
    const StatusReading reading = parseStatusOutput(QString::fromUtf8(*output));
    shared->deliver(shared->totals.apply(reading, shared->tickCount));
}

} // namespace pelmora
