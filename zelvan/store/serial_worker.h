#pragma once

#include <QCoroTask>
#include <QObject>
#include <QThread>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace zelvan::store {

/// Runs jobs one after the other, in the order they were given, on a thread of its own, so that disk I/O
/// never holds up the event loop. Every awaiting coroutine resumes on the event loop of the thread that
/// made the worker, and in the order of the jobs: a job's follow-up never overtakes an earlier job's.
class SerialWorker {
public:
    SerialWorker();
    /// Lets every job given so far run to its end, then stops the thread. Coroutines still waiting for a
    /// job are not resumed.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    /// Runs `job` on the worker thread; the task gives its result or raises its failure.
    template <typename F> QCoro::Task<std::invoke_result_t<F&>> run(F job);

private:
    template <typename R> struct Outcome;
    template <typename R> static QCoro::Task<R> awaitOutcome(std::shared_ptr<Outcome<R>> outcome);

    /// Runs `job` on the worker thread, then `done` on the event loop of the worker's maker.
    void post(std::function<void()> job, std::function<void()> done);

    QThread m_thread;
    std::unique_ptr<QObject> m_workerSide; // lives in m_thread
    std::unique_ptr<QObject> m_homeSide;   // lives in the maker's thread
};

template <typename R> struct SerialWorker::Outcome {
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
    std::exception_ptr error;
    bool done = false; // read and written on the maker's thread only
    std::coroutine_handle<> waiter;

    // Holds no owning pointer: g++ 12 may destroy a co_await temporary twice.
    struct Awaiter {
        Outcome* outcome;
        bool await_ready() const noexcept { return outcome->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiter = handle; }
        void await_resume() const noexcept {}
    };
};

// Deliberately not a coroutine itself: the job goes straight into the posted call and never lives in a
// coroutine frame (g++ 12 may destroy such by-value objects twice).
template <typename F> QCoro::Task<std::invoke_result_t<F&>> SerialWorker::run(F job) {
    using R = std::invoke_result_t<F&>;
    auto outcome = std::make_shared<Outcome<R>>();
    post(
        [job = std::move(job), outcome]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    job();
                else
                    outcome->value.emplace(job());
            } catch (...) {
                outcome->error = std::current_exception();
            }
        },
        [outcome] {
            outcome->done = true;
            if (outcome->waiter)
                std::exchange(outcome->waiter, {}).resume();
        });
    return awaitOutcome<R>(std::move(outcome));
}

template <typename R> QCoro::Task<R> SerialWorker::awaitOutcome(std::shared_ptr<Outcome<R>> outcome) {
    typename Outcome<R>::Awaiter finished{outcome.get()};
    co_await finished;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (std::is_void_v<R>)
        co_return;
    else
        co_return std::move(*outcome->value);
}

} // namespace zelvan::store
