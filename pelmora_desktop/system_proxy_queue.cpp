/*
 * Serializes the Windows proxy set and clear sequences so that the last requested state is the one
 * left behind. reserve gives each request a place number, which advances only when the requested
 * state differs from the newest one. run waits until no other sequence holds the shared running
 * flag, then runs the command list for its ticket's state, checking before every command that its
 * place is still the newest. The running flag and the ended waiters are shared by all runs on one
 * queue, and each ticket carries a token from m_underWay->enter(), which settled() and isSettled()
 * consult.
 */
#include "system_proxy_queue.h"

#include "child_process.h"

#include <QLoggingCategory>
#include <utility>

// Skipped tools, tools that fail to start and commands cut off at their time limit are all logged
// to this category.
Q_LOGGING_CATEGORY(lcSystemProxy, "pelmora.systemproxy")

namespace pelmora {

namespace {

// Marks the one sequence that runs commands for as long as it does, however its run ends.
class SequenceRunning {
public:
    // Only run builds this, and only after seeing the flag false, so one instance at a time sets
    // it.
    SequenceRunning(bool& running, zelvan::Waiters& ended) : m_running(running), m_ended(ended) {
        m_running = true;
    }
    // Being a local in run, this runs on co_return, on a normal end and on a thrown
    // ProcessStartError alike, so waiting runs are always woken to check the flag again.
    ~SequenceRunning() {
        m_running = false;
        m_ended.wakeAll();
    }
    SequenceRunning(const SequenceRunning&) = delete;
    SequenceRunning& operator=(const SequenceRunning&) = delete;

private:
    bool& m_running;
    zelvan::Waiters& m_ended;
};

// Joins the program and its arguments with blanks for the log: program "a" with arguments "b" and
// "c" reads "a b c".
QString describe(const ProxyCommand& command) {
    return (QStringList{command.program} + command.arguments).join(QLatin1Char(' '));
}

} // namespace

SystemProxyQueue::Ticket::Ticket(std::shared_ptr<SystemProxyQueue> queue, std::uint64_t place, QString proxy,
                                 zelvan::InFlight::Token underWay)
    : m_queue(std::move(queue)), m_place(place), m_proxy(std::move(proxy)), m_underWay(std::move(underWay)) {}

SystemProxyQueue::SystemProxyQueue() : m_underWay(std::make_shared<zelvan::InFlight>()) {}

SystemProxyQueue::Ticket SystemProxyQueue::reserve(const QString& proxy) {
    // The place advances only on a change of state. Reserving "" twice keeps one place, so the
    // second clearing does not cut off the first. Reserving "h:1", then "", then "h:1" gives three
    // places, and only the last of them runs. Since m_newestProxy starts with no value, the very
    // first request always advances the place from 0 to 1.
    if (m_newestProxy != proxy) {
        ++m_newest;
        m_newestProxy = proxy;
    }
    // shared_from_this needs the queue to be owned by a shared_ptr; the ticket's copy keeps the
    // queue alive until the ticket and its run are gone.
    return Ticket(shared_from_this(), m_newest, proxy, m_underWay->enter());
}

QCoro::Task<void> SystemProxyQueue::run(Ticket ticket, CommandRun how) {
    // run is static and reaches the queue only through the ticket, so the coroutine frame holds
    // the queue for its whole run.
    SystemProxyQueue& queue = *ticket.m_queue;
    // One sequence at a time: a superseded one may still have a command running, and the newer one must not
    // overtake it, or the older value could land last; one for the same state runs after the other whole.
    while (queue.m_sequenceRunning)
        co_await queue.m_sequenceEnded.next();
    // A reserve made while this run was waiting supersedes it, and then none of its commands
    // start.
    if (!queue.isNewest(ticket))
        co_return;
    // No co_await lies between the last flag check and this line, so on one thread no other run
    // can get in between and also find the flag false.
    const SequenceRunning running(queue.m_sequenceRunning, queue.m_sequenceEnded);
    for (const ProxyCommand& command : systemProxyCommands(ticket.m_proxy)) {
        // The check is made between commands: a superseded sequence lets its command in flight
        // finish, then stops here.
        if (!queue.isNewest(ticket))
            co_return;
        // The plain name is resolved against the PATH of the children's environment; an empty
        // result means it was not found there.
        const QString program = findProgram(command.program, how.environment);
        if (program.isEmpty()) {
            const QString missing =
                QStringLiteral("Cannot start %1: not found on the program search path").arg(command.program);
            // Throwing leaves through the guard's destructor, so the flag is cleared and waiters
            // are woken even when the sequence fails.
            if (how.missingTool == MissingTool::endsSequence)
                throw ProcessStartError(missing.toStdString());
            qCWarning(lcSystemProxy).noquote() << missing;
            continue;
        }
        try {
            // Nothing is kept from the command's output and its exit code is not read. A false
            // result means the limit ran out before the command ended.
            auto commandRun =
                runToEndWithin(program, command.arguments, how.environment, KeptOutput::none, how.limit);
            if (!co_await std::move(commandRun))
                qCWarning(lcSystemProxy).noquote()
                    << "ended after" << how.limit.count() << "ms without an end of its own:" << describe(command);
        } catch (const ProcessStartError& error) {
            // A start failure inside runToEndWithin is handled the same way as a tool missing from
            // the path.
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
