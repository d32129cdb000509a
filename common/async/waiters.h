#pragma once

#include <QTimer>
#include <coroutine>
#include <utility>
#include <vector>

namespace zelvan {

/// Coroutines waiting for a moment that comes again and again: a count that reaches zero, a command that
/// ends. wakeAll resumes everyone waiting at that moment, each at a later turn of the event loop, never
/// inside the caller, so the caller's own state is whole again before anyone looks at it. Whoever owns
/// the waiters outlives the coroutines waiting on them (they hold it).
class Waiters {
public:
    Waiters() = default;
    Waiters(const Waiters&) = delete;
    Waiters& operator=(const Waiters&) = delete;

    /// Suspends until the next wakeAll.
    auto next() {
        struct Awaiter {
            Waiters& waiters;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiter) { waiters.m_waiting.push_back(waiter); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

    void wakeAll() {
        for (std::coroutine_handle<> waiter : std::exchange(m_waiting, {}))
            QTimer::singleShot(0, [waiter] { waiter.resume(); });
    }

private:
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace zelvan
