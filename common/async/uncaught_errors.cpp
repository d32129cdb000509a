/*
 * Turns an exception pointer into log text and writes it as a warning under zelvan.uncaught. A
 * null pointer gives "(no error)".
 */
#include "async/uncaught_errors.h"

Q_LOGGING_CATEGORY(lcUncaught, "zelvan.uncaught")

namespace zelvan {

QString describeError(std::exception_ptr error) {
    if (!error)
        return QStringLiteral("(no error)");
    try {
        // Rethrowing is how the type of the stored exception is recovered.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void handleUncaughtError(std::exception_ptr error) noexcept {
    try {
        qCWarning(lcUncaught).noquote() << "Unhandled error:" << describeError(error);
    } catch (...) {
        // Logging must never take the event loop down with it.
    }
}

} // namespace zelvan
