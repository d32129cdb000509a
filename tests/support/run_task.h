#pragma once

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

/// Runs the event loop until `task` has finished and returns its value (or raises its failure).
/// Fails the test, instead of hanging, when it takes longer than `limit`.
template <typename T> T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60));

/// Runs the event loop for `span` (timers fire, processes finish, sockets deliver).
void spinFor(std::chrono::milliseconds span);

/// Runs the event loop until `done()` holds or `limit` passes; returns whether it held.
bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace testsupport

#include "run_task_impl.h"
