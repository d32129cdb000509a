#pragma once

#include "async/waiters.h"

#include <QCoroTask>
#include <memory>

namespace zelvan {

/// Counts pieces of work while they are under way, so that someone can wait until none is: the quit for
/// the proxy commands it must not cut off, a core start for the ending of cores by name. Made with
/// std::make_shared; a token and a waiter keep it alive.
class InFlight : public std::enable_shared_from_this<InFlight> {
public:
    /// Counts as one piece of work from its making until its end.
    class Token {
    public:
        Token() = default;
        Token(Token&&) noexcept = default;
        Token& operator=(Token&& other) noexcept;
        ~Token();

    private:
        friend class InFlight;
        explicit Token(std::shared_ptr<InFlight> owner) : m_owner(std::move(owner)) {}
        void release();

        std::shared_ptr<InFlight> m_owner;
    };

    Token enter();
    bool idle() const { return m_count == 0; }
    /// Completes when no piece of work is under way (at once when none is).
    QCoro::Task<void> settled();

private:
    int m_count = 0;
    Waiters m_idle;
};

} // namespace zelvan
