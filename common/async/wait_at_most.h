#pragma once

#include <QCoroTask>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace zelvan {

namespace detail {

struct Unit {};

/// Shared between the racing task, the timer and the waiter; whichever settles it first wins.
template <typename V> struct RaceState {
    std::optional<V> value;
    std::exception_ptr error;
    bool settled = false;
    std::coroutine_handle<> waiter;

    void settle() {
        settled = true;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }

    struct Awaiter {
        RaceState& state;
        bool await_ready() const noexcept { return state.settled; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state.waiter = handle; }
        void await_resume() const noexcept {}
    };
};

template <typename T> using RaceValue = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <typename T>
QCoro::Task<std::optional<RaceValue<T>>> race(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    using V = RaceValue<T>;
    auto state = std::make_shared<RaceState<V>>();

    // The runner keeps its own reference: the task goes on after a time-out and its late result,
    // or its late failure, is dropped.
    [](QCoro::Task<T> running, std::shared_ptr<RaceState<V>> s) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(running);
                if (!s->settled) {
                    s->value.emplace();
                    s->settle();
                }
            } else {
                auto result = co_await std::move(running);
                if (!s->settled) {
                    s->value.emplace(std::move(result));
                    s->settle();
                }
            }
        } catch (...) {
            if (!s->settled) {
                s->error = std::current_exception();
                s->settle();
            }
        }
    }(std::move(task), state);

    if (!state->settled) {
        // A single-shot functor timer deletes itself after firing, so resuming the waiter from it is safe.
        QTimer::singleShot(limit, [weak = std::weak_ptr<RaceState<V>>(state)] {
            if (auto s = weak.lock(); s && !s->settled)
                s->settle();
        });
        co_await typename RaceState<V>::Awaiter{*state};
    }
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

} // namespace detail

/// Waits for `task` at most `limit`. Gives its value, or nothing when the time ran out first; a failure
/// within the limit is raised here. After a time-out the task goes on and its late result is dropped.
template <typename T>
QCoro::Task<std::optional<T>> waitAtMost(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    // Named before awaiting: g++ 12 mishandles temporaries with destructors inside co_await expressions.
    auto raced = detail::race(std::move(task), limit);
    co_return co_await std::move(raced);
}

/// For a task without a value: true when it finished within `limit`.
inline QCoro::Task<bool> waitAtMost(QCoro::Task<void> task, std::chrono::milliseconds limit) {
    auto raced = detail::race(std::move(task), limit);
    auto finished = co_await std::move(raced);
    co_return finished.has_value();
}

} // namespace zelvan
