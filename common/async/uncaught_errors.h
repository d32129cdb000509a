#pragma once

#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcUncaught)

namespace zelvan {

/// The application's handler of uncaught errors: failures of work that nobody waits for end here.
/// It writes the error to the developer log and does nothing else.
void handleUncaughtError(std::exception_ptr error) noexcept;

/// The text that the developer log shows for an error: what() for standard exceptions.
QString describeError(std::exception_ptr error);

} // namespace zelvan
