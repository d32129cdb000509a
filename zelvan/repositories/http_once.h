#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <chrono>
#include <optional>

namespace zelvan {

struct HttpAnswer {
    int status = 0;
    /// The Content-Type header as sent, or empty.
    QByteArray contentType;
    QByteArray body;
};

/// The one HTTP client of the application: one request over a connection of its own, sent exactly once,
/// never through a proxy (the lookups of the machine's own address must go directly).
///
/// One HTTP/1.1 POST over a connection of its own, sent exactly once. The request target is the URL's
/// path as written, so a doubled slash reaches the server as it stands (Qt's network access manager
/// would merge it, and would also resend a request whose connection closed early). Besides the given
/// Content-Type it sends only what HTTP itself needs: Host, Content-Length and "Connection: close".
/// Plain HTTP and HTTPS. Redirects are not followed.
///
/// Raises BackendTransportError when no complete answer arrives. With a `limit`, an exchange still going
/// on when it passes is closed and raises BackendTimeoutError; without one, it waits as long as the
/// connection stays open.
QCoro::Task<HttpAnswer> postOnce(QUrl url, QByteArray contentType, QByteArray body,
                                 std::optional<std::chrono::milliseconds> limit = std::nullopt);

/// One HTTP/1.1 GET in the same way, with no header of the client's own beyond Host and
/// "Connection: close".
QCoro::Task<HttpAnswer> getOnce(QUrl url);

/// Reads a whole HTTP/1.1 answer (status line, headers, body by Content-Length, chunks or up to the
/// end); raises BackendTransportError when it is incomplete or malformed.
HttpAnswer parseHttpAnswer(const QByteArray& raw);

} // namespace zelvan
