#include "system_proxy_queue.h"

#include "child_process.h"

#include <QLoggingCategory>
#include <utility>

Q_LOGGING_CATEGORY(lcSystemProxy, "pelmora.systemproxy")

namespace pelmora {

namespace {

// Marks the one command in flight for as long as it runs, however its run ends.
class CommandInFlight {
public:
    CommandInFlight(bool& running, zelvan::Waiters& ended) : m_running(running), m_ended(ended) {
        m_running = true;
    }
    ~CommandInFlight() {
        m_running = false;
        m_ended.wakeAll();
    }
    CommandInFlight(const CommandInFlight&) = delete;
    CommandInFlight& operator=(const CommandInFlight&) = delete;

private:
    bool& m_running;
    zelvan::Waiters& m_ended;
};

QString describe(const ProxyCommand& command) {
    return (QStringList{command.program} + command.arguments).join(QLatin1Char(' '));
}

} // namespace

SystemProxyQueue::Ticket::Ticket(std::shared_ptr<SystemProxyQueue> queue, std::uint64_t place,
                                 zelvan::InFlight::Token underWay)
    : m_queue(std::move(queue)), m_place(place), m_underWay(std::move(underWay)) {}

SystemProxyQueue::SystemProxyQueue() : m_underWay(std::make_shared<zelvan::InFlight>()) {}

SystemProxyQueue::Ticket SystemProxyQueue::reserve() {
    return Ticket(shared_from_this(), ++m_newest, m_underWay->enter());
}

QCoro::Task<void> SystemProxyQueue::run(Ticket ticket, std::vector<ProxyCommand> commands, CommandRun how) {
    SystemProxyQueue& queue = *ticket.m_queue;
    for (const ProxyCommand& command : commands) {
        // A superseded sequence may still have a command running; the newer one must not overtake it, or
        // the older value could land last.
        while (queue.m_commandRunning)
            co_await queue.m_commandEnded.next();
        if (!queue.isNewest(ticket))
            co_return;
        const QString program = findProgram(command.program, how.environment);
        if (program.isEmpty()) {
            const QString missing =
                QStringLiteral("Cannot start %1: not found on the program search path").arg(command.program);
            if (how.missingTool == MissingTool::endsSequence)
                throw ProcessStartError(missing.toStdString());
            qCWarning(lcSystemProxy).noquote() << missing;
            continue;
        }
        const CommandInFlight inFlight(queue.m_commandRunning, queue.m_commandEnded);
        try {
            auto running =
                runToEndWithin(program, command.arguments, how.environment, KeptOutput::none, how.limit);
            if (!co_await std::move(running))
                qCWarning(lcSystemProxy).noquote()
                    << "ended after" << how.limit.count() << "ms without an end of its own:" << describe(command);
        } catch (const ProcessStartError& error) {
            if (how.missingTool == MissingTool::endsSequence)
                throw;
            qCWarning(lcSystemProxy).noquote() << error.what();
        }
    }
}

QCoro::Task<void> SystemProxyQueue::settled() {
    return m_underWay->settled();
}

} // namespace pelmora
