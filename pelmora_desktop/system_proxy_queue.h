#pragma once

#include "async/in_flight.h"
#include "async/waiters.h"
#include "system_proxy_commands.h"

#include <QCoroTask>
#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace pelmora {

/// What a sequence does when one of its tools cannot be started at all.
enum class MissingTool {
    /// The sequence ends there with ProcessStartError (the engine's own sequences).
    endsSequence,
    /// The tool is logged and the next command runs (the client's clearing after ending the core).
    isSkipped,
};

/// How the commands of one sequence run.
struct CommandRun {
    /// The environment of every child; its PATH is where the tools are looked up.
    QProcessEnvironment environment;
    /// How long one command may run; then it is ended, logged, and the sequence goes on.
    std::chrono::milliseconds limit{10000};
    MissingTool missingTool = MissingTool::endsSequence;
};

/// The one owner of the machine's Windows proxy settings in this process. Every set and clear sequence,
/// whoever asks for it, takes a place here in the order asked, and sequences run one at a time, only while
/// their place is the newest: a request for another state supersedes every earlier one, which stops before
/// its next command, and the newer sequence begins once the command in flight has ended. So once the
/// commands settle, the settings are what the last request asked for, however the requests overlapped.
///
/// A request for the state that the newest place already asks for shares that place instead of taking a
/// new one: it cuts off nothing, and runs its own sequence once the one before it has ended. So a clearing
/// that must wait for something else first (ending the core) never holds back the clearings already asked
/// for, while a connection made meanwhile still wins over it.
///
/// Made with std::make_shared; tickets and running sequences keep it alive.
class SystemProxyQueue : public std::enable_shared_from_this<SystemProxyQueue> {
public:
    /// A place in the queue for one state, taken when the change is asked for. A caller that has something
    /// to do first (ending the core) takes its place at once and runs its sequence afterwards, so that its
    /// request keeps the order in which it was made. Counts as a request under way until it is dropped.
    class Ticket {
    public:
        Ticket(Ticket&&) noexcept = default;
        Ticket& operator=(Ticket&&) noexcept = default;

    private:
        friend class SystemProxyQueue;
        Ticket(std::shared_ptr<SystemProxyQueue> queue, std::uint64_t place, QString proxy,
               zelvan::InFlight::Token underWay);

        std::shared_ptr<SystemProxyQueue> m_queue;
        std::uint64_t m_place = 0;
        QString m_proxy;
        zelvan::InFlight::Token m_underWay;
    };

    SystemProxyQueue();

    /// Takes a place for `proxy` (the empty text: the proxy cleared). Every earlier request for another
    /// state is superseded from now on; earlier requests for this same state keep their place and share it.
    Ticket reserve(const QString& proxy);

    /// Runs the set or clear sequence of `ticket`'s state once no other sequence runs, for as long as its
    /// place is the newest. Completes after the last command, or as soon as it has been superseded.
    /// Outputs are dropped and exit codes ignored: a tool without the rights to change one setting must not
    /// keep the others from being written. A tool that cannot be started ends the run with
    /// ProcessStartError where `how` says so.
    static QCoro::Task<void> run(Ticket ticket, CommandRun how);

    /// Completes when no request is waiting or running (at once when none is).
    QCoro::Task<void> settled();
    bool isSettled() const { return m_underWay->idle(); }

private:
    bool isNewest(const Ticket& ticket) const { return ticket.m_place == m_newest; }

    std::uint64_t m_newest = 0;
    /// The state that the newest place asks for; none before the first request.
    std::optional<QString> m_newestProxy;
    bool m_sequenceRunning = false;
    zelvan::Waiters m_sequenceEnded;
    std::shared_ptr<zelvan::InFlight> m_underWay;
};

} // namespace pelmora
