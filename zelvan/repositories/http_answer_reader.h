#pragma once

#include "repositories/http_answer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <string>

namespace zelvan {

/// Reads one HTTP/1.1 answer (status line, headers, body by Content-Length, chunks or up to the end) as
/// its bytes arrive from the connection. Every byte is looked at once, when it arrives: an answer costs time
/// in proportion to its size however finely a peer cuts it into chunks and reads.
class HttpAnswerReader {
public:
    /// Takes the bytes of the next read. Bytes after a whole answer are ignored.
    void add(QByteArrayView bytes);
    /// Whether the answer is whole by its own framing (its Content-Length has arrived, or its last chunk),
    /// or so malformed that reading more cannot help. An answer framed by the end of the connection is never
    /// whole here: only its reader knows when the connection has ended.
    bool isWhole() const;
    /// How many bytes have arrived.
    qsizetype receivedBytes() const { return m_received; }
    /// The answer once the connection has ended; raises BackendTransportError when it is incomplete or
    /// malformed.
    HttpAnswer answer() const;

private:
    enum class Stage { head, body, chunkSize, chunkData, chunkEnd, whole, malformed };

    /// Each reads what its stage needs from the front of `bytes` and returns the rest.
    QByteArrayView readHead(QByteArrayView bytes);
    QByteArrayView readBody(QByteArrayView bytes);
    QByteArrayView readChunkSize(QByteArrayView bytes);
    QByteArrayView readChunkData(QByteArrayView bytes);
    QByteArrayView readChunkEnd(QByteArrayView bytes);
    void fail(std::string why);

    Stage m_stage = Stage::head;
    qsizetype m_received = 0;
    /// The head, a chunk's size line or the line end after a chunk's data, while it has not all arrived.
    QByteArray m_pending;
    /// What is left of the body or of the current chunk; -1 while the body runs to the end of the connection.
    qsizetype m_remaining = -1;
    HttpAnswer m_answer;
    std::string m_failure;
};

} // namespace zelvan
