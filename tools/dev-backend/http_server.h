#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace devbackend {

/// One HTTP/1.1 request as it arrived: the request target is kept exactly as sent (a doubled slash
/// included), the headers in their order and spelling.
struct HttpRequest {
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    /// Every value of the header `name` (case-insensitive), in arrival order.
    QList<QByteArray> headerValues(QByteArrayView name) const;
    /// The first value of the header `name`, or an empty array.
    QByteArray header(QByteArrayView name) const;
    QByteArray path() const;
    QByteArray query() const;
};

/// Holds answers back until it is released: a backend that answers late on command, for tests of what a
/// client does while a request is still under way.
class AnswerHold : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void release() {
        m_released = true;
        emit released();
    }
    bool isReleased() const { return m_released; }

signals:
    void released();

private:
    bool m_released = false;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    /// Held back this long before the answer is written, to play a slow backend.
    std::chrono::milliseconds delay{0};
    /// Close the connection without any answer, to play a transport failure.
    bool dropConnection = false;
    /// When set, the answer is written only once the hold is released (and after `delay`).
    QPointer<AnswerHold> hold = nullptr;
};

/// A small HTTP/1.1 server on 127.0.0.1: one request per connection, answered by a handler and closed.
/// It is the core of the local backend stand-in and of the tests' scripted backend.
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    /// Listens on 127.0.0.1 at `port` (0 picks a free one). False when the port cannot be taken.
    bool listen(quint16 port = 0);
    quint16 port() const;
    /// "http://127.0.0.1:<port>"
    QString baseUrl() const;
    QString errorString() const;

    /// Upper bounds of what one request may hold; larger requests get 431 or 413.
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 8 * 1024 * 1024;

private:
    void acceptConnections();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpResponse& response);

    Handler m_handler;
    QTcpServer* m_server;
};

/// Decodes an HTML form body ("a=1&b=x+y"): "+" is a blank, "%XX" a byte, the bytes are UTF-8.
QList<std::pair<QString, QString>> decodeForm(const QByteArray& body);

/// The status line's reason text for the codes the stand-ins use.
QByteArray reasonPhrase(int status);

} // namespace devbackend
