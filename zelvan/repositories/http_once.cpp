/*
 * Builds one raw HTTP/1.1 request from a URL, hands it to an HttpExchange and waits for the
 * exchange's done signal under a time limit. postOnce and getOnce only add their method and
 * headers; both share sendOnce. Timeouts, transport failures and incomplete answers become
 * exceptions. An answer is returned with whatever status it has.
 */
#include "repositories/http_once.h"

#include "repositories/api_repository.h"
#include "repositories/http_exchange.h"

#include <QCoroSignal>
#include <QTimer>
#include <memory>

namespace zelvan {

namespace {

[[noreturn]] void fail(const std::string& why) {
    throw BackendTransportError("backend request failed: " + why);
}

QByteArray requestTarget(const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    return target;
}

QByteArray hostHeader(const QUrl& url, int defaultPort) {
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

/// Sends `head` (the request line and any headers of the caller's, each ending in CRLF) and `body` once.
QCoro::Task<HttpAnswer> sendOnce(QUrl url, QByteArray method, QByteArray headers, QByteArray body,
                                 std::optional<std::chrono::milliseconds> limit) {
    const bool tls = url.scheme() == QLatin1String("https");
    if (!tls && url.scheme() != QLatin1String("http"))
        fail("unsupported address scheme");
    const int defaultPort = tls ? 443 : 80;

    QByteArray request = method + ' ' + requestTarget(url) + " HTTP/1.1\r\nHost: " + hostHeader(url, defaultPort) +
                         "\r\n" + headers + "Connection: close\r\n\r\n" + body;

    auto exchange = std::make_unique<HttpExchange>(tls);
    exchange->start(url.host(), static_cast<quint16>(url.port(defaultPort)), std::move(request));
    bool timedOut = false;
    // The timer lives with the exchange, so it cannot fire after the exchange is gone.
    QTimer::singleShot(limit.value_or(kDefaultRequestLimit), exchange.get(), [&timedOut, raw = exchange.get()] {
        timedOut = true;
        raw->giveUp(QStringLiteral("no answer within the time limit"));
    });
    // An exchange that has already ended never emits done again, so awaiting it would never
    // return.
    if (!exchange->isDone())
        co_await qCoro(exchange.get(), &HttpExchange::done);
    // Checked before errorText, which the timer's giveUp also fills. This way a timeout raises
    // BackendTimeoutError rather than the plain transport error.
    if (timedOut)
        throw BackendTimeoutError(exchange->errorText().toStdString());
    if (!exchange->errorText().isEmpty())
        fail(exchange->errorText().toStdString());
    co_return exchange->answer();
}

} // namespace

QCoro::Task<HttpAnswer> postOnce(QUrl url, QByteArray contentType, QByteArray body,
                                 std::optional<std::chrono::milliseconds> limit) {
    // Content-Length counts the body's bytes as sent.
    QByteArray headers =
        "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return sendOnce(std::move(url), "POST", std::move(headers), std::move(body), limit);
}

QCoro::Task<HttpAnswer> getOnce(QUrl url, std::optional<std::chrono::milliseconds> limit) {
    return sendOnce(std::move(url), "GET", {}, {}, limit);
}

} // namespace zelvan
