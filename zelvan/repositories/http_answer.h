#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace zelvan {

/// The most an answer may hold, head and body together. The backend's largest answer (the server list)
/// is a few hundred kilobytes; a peer that sends more is refused instead of filling the memory.
inline constexpr qsizetype kMaxAnswerBytes = 4 * 1024 * 1024;

struct HttpAnswer {
    int status = 0;
    /// The Content-Type header as sent, or empty.
    QByteArray contentType;
    QByteArray body;
};

/// Reads a whole HTTP/1.1 answer (status line, headers, body by Content-Length, chunks or up to the
/// end); raises BackendTransportError when it is incomplete or malformed.
HttpAnswer parseHttpAnswer(const QByteArray& raw);

/// Whether `raw` already holds the whole answer by its own framing: the body's Content-Length has arrived,
/// or the last chunk has. An answer framed by the end of the connection is whole only when that comes. A
/// malformed head counts as whole, so that reading stops and parseHttpAnswer reports it.
bool isWholeHttpAnswer(const QByteArray& raw);

} // namespace zelvan
