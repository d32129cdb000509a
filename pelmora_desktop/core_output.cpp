/*
 * Passes the core's standard output and standard error, chunk by chunk, to a callback as prefixed
 * text. forwardCoreOutput connects both ready-read signals with the process itself as the context,
 * so the connections end when it does. stopForwardingCoreOutput removes every connection on those
 * two signals, not only the ones made here.
 */
#include "core_output.h"

#include "async/uncaught_errors.h"

#include <QStringDecoder>
#include <stdexcept>

namespace pelmora {

namespace {

void forwardChunk(const QByteArray& chunk, const std::function<void(const QString&)>& forward) {
    // An empty read forwards nothing.
    if (chunk.isEmpty())
        return;
    // Stateless: each chunk stands alone, so a character cut at its end is an error, not carried over.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(chunk);
    if (decoder.hasError()) {
        // The bad chunk is reported here rather than thrown, so the slot never raises and the
        // chunks after it still arrive.
        zelvan::handleUncaughtError(
            std::make_exception_ptr(std::runtime_error("Core output chunk is not valid UTF-8; dropped")));
        return;
    }
    forward(QStringLiteral("[sing-box] ") + text);
}

} // namespace

void forwardCoreOutput(QProcess& core, std::function<void(const QString&)> forward) {
    QObject::connect(&core, &QProcess::readyReadStandardOutput, &core,
                     [&core, forward] { forwardChunk(core.readAllStandardOutput(), forward); });
    QObject::connect(&core, &QProcess::readyReadStandardError, &core,
                     [&core, forward] { forwardChunk(core.readAllStandardError(), forward); });
}

void stopForwardingCoreOutput(QProcess& core) {
    QObject::disconnect(&core, &QProcess::readyReadStandardOutput, nullptr, nullptr);
    QObject::disconnect(&core, &QProcess::readyReadStandardError, nullptr, nullptr);
}

} // namespace pelmora
