#pragma once

#include "repositories/http_answer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace zelvan {

/// Reads one HTTP/1.1 answer as its bytes arrive from the connection, one read at a time.
class HttpAnswerReader {
public:
    /// Takes the bytes of the next read.
    void add(QByteArrayView bytes);
    /// Whether the answer is whole by its own framing, or so malformed that reading more cannot help.
    bool isWhole() const;
    /// How many bytes have arrived.
    qsizetype receivedBytes() const { return m_raw.size(); }
    /// The answer once the connection has ended; raises BackendTransportError when it is incomplete or
    /// malformed.
    HttpAnswer answer() const;

private:
    QByteArray m_raw;
};

} // namespace zelvan
