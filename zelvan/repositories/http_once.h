#pragma once

#include "repositories/http_answer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <chrono>
#include <optional>

namespace zelvan {

/// How long a request may take when its caller names no limit of its own.
inline constexpr std::chrono::milliseconds kDefaultRequestLimit{15000};

/// The one HTTP client of the application: one request over a connection of its own, sent exactly once,
/// never through a proxy (the lookups of the machine's own address must go directly).
///
/// One HTTP/1.1 POST over a connection of its own, sent exactly once. The request target is the URL's
/// path as written, so a doubled slash reaches the server as it stands (Qt's network access manager
/// would merge it, and would also resend a request whose connection closed early). Besides the given
/// Content-Type it sends only what HTTP itself needs: Host, Content-Length and "Connection: close".
/// Plain HTTP and HTTPS. Redirects are not followed.
///
/// The answer ends where its own framing says (Content-Length, the last chunk) or where the server closes
/// the connection, whichever comes first. Raises BackendTransportError when no complete answer arrives or
/// when it grows past kMaxAnswerBytes. An exchange still going on when `limit` (kDefaultRequestLimit when
/// none is given) has passed is closed and raises BackendTimeoutError.
QCoro::Task<HttpAnswer> postOnce(QUrl url, QByteArray contentType, QByteArray body,
                                 std::optional<std::chrono::milliseconds> limit = std::nullopt);

/// One HTTP/1.1 GET in the same way, with no header of the client's own beyond Host and
/// "Connection: close".
QCoro::Task<HttpAnswer> getOnce(QUrl url, std::optional<std::chrono::milliseconds> limit = std::nullopt);

} // namespace zelvan
