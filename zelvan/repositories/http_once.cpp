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

QByteArray dechunk(const QByteArray& chunked) {
    QByteArray body;
    qsizetype at = 0;
    while (true) {
        const qsizetype lineEnd = chunked.indexOf("\r\n", at);
        if (lineEnd < 0)
            fail("answer cut short in a chunk header");
        bool ok = false;
        const qsizetype size = chunked.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            fail("malformed chunk size in the answer");
        at = lineEnd + 2;
        if (size == 0)
            return body;
        if (at + size > chunked.size())
            fail("answer cut short in a chunk");
        body += chunked.mid(at, size);
        at += size + 2;
    }
}

} // namespace

HttpAnswer parseHttpAnswer(const QByteArray& raw) {
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0)
        fail(raw.isEmpty() ? "the connection closed without an answer" : "incomplete answer");
    const QList<QByteArray> lines = raw.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    HttpAnswer answer;
    if (statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/"))
        answer.status = statusLine[1].toInt(&ok);
    if (!ok)
        fail("malformed status line in the answer");

    qsizetype contentLength = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            contentLength = value.toLongLong(&ok);
        else if (name == "content-type")
            answer.contentType = value;
        else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
            chunked = true;
    }
    const QByteArray rest = raw.mid(headEnd + 4);
    if (chunked) {
        answer.body = dechunk(rest);
    } else if (contentLength >= 0) {
        if (rest.size() < contentLength)
            fail("answer cut short");
        answer.body = rest.left(contentLength);
    } else {
        answer.body = rest;
    }
    return answer;
}

namespace {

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
    if (limit) {
        // The timer lives with the exchange, so it cannot fire after the exchange is gone.
        QTimer::singleShot(*limit, exchange.get(), [&timedOut, raw = exchange.get()] {
            timedOut = true;
            raw->giveUp(QStringLiteral("no answer within the time limit"));
        });
    }
    if (!exchange->isDone())
        co_await qCoro(exchange.get(), &HttpExchange::done);
    if (timedOut)
        throw BackendTimeoutError(exchange->errorText().toStdString());
    if (!exchange->errorText().isEmpty())
        fail(exchange->errorText().toStdString());
    co_return parseHttpAnswer(exchange->received());
}

} // namespace

QCoro::Task<HttpAnswer> postOnce(QUrl url, QByteArray contentType, QByteArray body,
                                 std::optional<std::chrono::milliseconds> limit) {
    QByteArray headers =
        "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return sendOnce(std::move(url), "POST", std::move(headers), std::move(body), limit);
}

QCoro::Task<HttpAnswer> getOnce(QUrl url) {
    return sendOnce(std::move(url), "GET", {}, {}, std::nullopt);
}

} // namespace zelvan
