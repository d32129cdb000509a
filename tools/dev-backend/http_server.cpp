/*
 * Serves one HTTP/1.1 request per loopback connection. acceptConnections adopts each pending
 * socket, readFrom waits until the socket's buffer holds the whole head and body, parseHead turns
 * the head into an HttpRequest, and the handler's HttpResponse goes to answer. answer marks the
 * socket "answered" so that later bytes are discarded, then writes the response or aborts: at
 * once, after the response's delay, or once its AnswerHold is released. A written answer always
 * carries Content-Length and "Connection: close", and the socket is closed after it. Heads that
 * are too big or malformed, and bodies over the limit, are refused with 431, 400 or 413 before the
 * handler is called.
 */
#include "http_server.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

Q_LOGGING_CATEGORY(lcHttpCore, "devbackend.http")

namespace devbackend {

namespace {

// The blank line that ends the head; its four bytes are counted into Parsed::headerLength.
constexpr QByteArrayView kHeaderEnd = "\r\n\r\n";

// The request, its declared body size, and the offset in the buffer where the body begins.
struct Parsed {
    HttpRequest request;
    qsizetype contentLength = 0;
    qsizetype headerLength = 0;
};

/// Reads the request line and headers; nullopt when they are malformed.
std::optional<Parsed> parseHead(const QByteArray& buffer, qsizetype headEnd) {
    Parsed parsed;
    // Only the bytes before the blank line are split; each line ends in "\n", and the "\r" before
    // it is removed by trimmed() below.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    // Exactly three space-separated parts are required, so a target holding a space, or a doubled
    // space, gives more parts and the request is refused.
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return std::nullopt;
    parsed.request.method = requestLine[0];
    parsed.request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or with an empty name such as ": x", makes the whole head
        // malformed.
        if (colon <= 0)
            return std::nullopt;
        parsed.request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // When Content-Length is repeated the first value counts. A missing header means no body, and
    // a non-numeric or negative value refuses the request.
    const QByteArray length = parsed.request.header("Content-Length");
    if (!length.isEmpty()) {
        bool ok = false;
        parsed.contentLength = length.toLongLong(&ok);
        if (!ok || parsed.contentLength < 0)
            return std::nullopt;
    }
    // The body starts right after the blank line: with headEnd 40, the body starts at offset 44.
    parsed.headerLength = headEnd + kHeaderEnd.size();
    return parsed;
}

// "+" is replaced before percent-decoding, so "%2B" still yields a literal plus; "a+b%21" decodes
// to "a b!".
QString decodeFormComponent(QByteArray raw) {
    raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

} // namespace

// The result is empty when the header is absent.
QList<QByteArray> HttpRequest::headerValues(QByteArrayView name) const {
    QList<QByteArray> values;
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

// An empty array results both when the header is absent and when it is sent with an empty value.
QByteArray HttpRequest::header(QByteArrayView name) const {
    const QList<QByteArray> values = headerValues(name);
    return values.isEmpty() ? QByteArray() : values.first();
}

// The split is at the first "?": "/x?a=1?b" gives path "/x" and query "a=1?b".
QByteArray HttpRequest::path() const {
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QByteArray HttpRequest::query() const {
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.mid(mark + 1);
}

// Each pair splits at its first "=", so "a=b=c" gives ("a", "b=c"). A pair without "=" gets an
// empty value, and "a=1&&b=2" adds one field whose name and value are both empty.
QList<std::pair<QString, QString>> decodeForm(const QByteArray& body) {
    QList<std::pair<QString, QString>> fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            fields.append({decodeFormComponent(pair), QString()});
        else
            fields.append({decodeFormComponent(pair.left(equals)), decodeFormComponent(pair.mid(equals + 1))});
    }
    return fields;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        // Any code not listed above gets this generic text.
        return "Status";
    }
}

HttpServer::HttpServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(quint16 port) {
    return m_server->listen(QHostAddress::LocalHost, port);
}

quint16 HttpServer::port() const {
    return m_server->serverPort();
}

QString HttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString HttpServer::errorString() const {
    return m_server->errorString();
}

void HttpServer::acceptConnections() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Parenting to the server deletes any socket still open along with the server. A
        // disconnected socket deletes itself later.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpServer::readFrom(QTcpSocket* socket) {
    // The socket's own buffer holds what arrived so far; the request is taken only once it is whole.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // peek leaves the bytes in the socket, so a request arriving over several readyRead signals
    // builds up there until readAll below takes it.
    const QByteArray buffer = socket->peek(socket->bytesAvailable());
    const qsizetype headEnd = buffer.indexOf(kHeaderEnd);
    if (headEnd < 0) {
        // The header limit applies only while the end of the head has not arrived yet.
        if (buffer.size() > kMaxHeaderBytes)
            answer(socket, HttpResponse{.status = 431, .contentType = "text/plain", .body = "header too large\n"});
        return;
    }
    std::optional<Parsed> parsed = parseHead(buffer, headEnd);
    if (!parsed) {
        answer(socket, HttpResponse{.status = 400, .contentType = "text/plain", .body = "malformed request\n"});
        return;
    }
    // The declared length is checked before the body arrives, so an oversized body is refused
    // without waiting for it.
    if (parsed->contentLength > kMaxBodyBytes) {
        answer(socket, HttpResponse{.status = 413, .contentType = "text/plain", .body = "body too large\n"});
        return;
    }
    if (buffer.size() < parsed->headerLength + parsed->contentLength)
        return;
    // Any bytes beyond the declared body are drained with the rest and ignored.
    socket->readAll();
    parsed->request.body = buffer.mid(parsed->headerLength, parsed->contentLength);

    HttpResponse response;
    // Exceptions derived from std::exception become a 500 answer; the connection is still answered
    // and closed.
    try {
        response = m_handler(parsed->request);
    } catch (const std::exception& error) {
        qCWarning(lcHttpCore) << "handler failed:" << error.what();
        response = HttpResponse{.status = 500, .contentType = "text/plain", .body = "handler failed\n"};
    }
    answer(socket, response);
}

void HttpServer::answer(QTcpSocket* socket, const HttpResponse& response) {
    // The mark is set before any hold or delay, so bytes arriving while the answer waits are
    // discarded by readFrom.
    socket->setProperty("answered", true);
    // The QPointer turns the write into a no-op when the socket has been deleted in the meantime,
    // for example after the client disconnected.
    auto write = [socket = QPointer<QTcpSocket>(socket), response] {
        if (!socket)
            return;
        if (response.dropConnection) {
            // abort closes at once and sends nothing, not even the status line.
            socket->abort();
            return;
        }
        // For a 404 with a 10-byte body the head reads "HTTP/1.1 404 Not Found\r\nContent-Length:
        // 10\r\nConnection: close\r\n", then an optional Content-Type line, the blank line and the
        // body.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) +
                          "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                          "\r\nConnection: close\r\n";
        if (!response.contentType.isEmpty())
            head += "Content-Type: " + response.contentType + "\r\n";
        socket->write(head + "\r\n" + response.body);
        // disconnectFromHost closes only after the queued bytes have been written.
        socket->disconnectFromHost();
    };
    // The delay is counted from the moment the hold is released, or from now when there is no
    // hold. The timer uses the socket as its context, so it is dropped with the socket.
    auto afterDelay = [socket, write, delay = response.delay] {
        if (delay.count() > 0)
            QTimer::singleShot(delay, socket, write);
        else
            write();
    };
    // A hold that is already released, or already deleted, does not delay the answer. The
    // single-shot connection writes the answer at most once, even if release() is called again.
    if (response.hold && !response.hold->isReleased())
        connect(response.hold.data(), &AnswerHold::released, socket, afterDelay, Qt::SingleShotConnection);
    else
        afterDelay();
}

} // namespace devbackend
