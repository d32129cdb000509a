#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

/// Reads a whole HTTP/1.1 answer that has arrived in full, the connection's end included (status line,
/// headers, body by Content-Length, chunks or up to the end); raises BackendTransportError when it is
/// incomplete or malformed.
HttpAnswer parseHttpAnswer(QByteArrayView raw);

} // namespace zelvan
