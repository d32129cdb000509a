#pragma once

#include "async/uncaught_errors.h"

#include <QCoroTask>

#include <utility>

namespace zelvan {

/// Starts `task` without waiting for it. Its result is dropped; a failure goes to the application's
/// handler of uncaught errors. The task keeps running after this returns (a QCoro task outlives its
/// handle and frees itself when it finishes).
template <typename T> void detached(QCoro::Task<T> task) {
    [](QCoro::Task<T> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (...) {
            handleUncaughtError(std::current_exception());
        }
    }(std::move(task));
}

} // namespace zelvan
