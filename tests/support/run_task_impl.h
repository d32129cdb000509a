/*
 * Runs a QCoro task to its end on the calling thread's event loop. capture wraps the task in a
 * coroutine that stores either its value or its exception in a shared Outcome and then marks it
 * done. runTask spins events until that mark appears, then returns the value or rethrows the
 * failure.
 */
#pragma once

#include <QCoroTask>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

namespace detail {
template <typename T> struct Outcome {
    // A void task has no value to keep, and std::optional<void> is not allowed, so true stands in
    // for its completion.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T> QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

// QCoro::waitFor never returns when the task fails, so tests use this loop instead.
template <typename T> T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit) {
    // The capture coroutine keeps its own copy of this pointer, so the Outcome stays alive for
    // whichever side uses it last.
    auto outcome = std::make_shared<detail::Outcome<T>>();
    detail::capture(std::move(task), outcome);
    QDeadlineTimer deadline(limit);
    while (!outcome->done) {
        if (deadline.hasExpired())
            throw std::runtime_error("task did not finish within the test's limit");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace testsupport
