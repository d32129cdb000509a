/*
 * Tokens count work in progress. enter raises the count; releasing a token lowers it and, at zero,
 * wakes everyone waiting in settled, which waits again until the count is zero.
 */
#include "async/in_flight.h"

#include <utility>

namespace zelvan {

InFlight::Token& InFlight::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        // Gives back the count this token held before it takes over the other one's owner.
        release();
        m_owner = std::move(other.m_owner);
    }
    return *this;
}

InFlight::Token::~Token() {
    release();
}

void InFlight::Token::release() {
    if (const std::shared_ptr<InFlight> owner = std::exchange(m_owner, nullptr); owner && --owner->m_count == 0)
        owner->m_idle.wakeAll();
}

InFlight::Token InFlight::enter() {
    ++m_count;
    return Token(shared_from_this());
}

QCoro::Task<void> InFlight::settled() {
    const std::shared_ptr<InFlight> self = shared_from_this();
    while (!self->idle())
        co_await self->m_idle.next();
}

} // namespace zelvan
