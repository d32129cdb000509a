/*
 * Loopback helpers for the road tests. Free ports are found by binding probe listeners to port 0
 * and reading the port the system chose, and isListening tries a short TCP connect.
 * LocalHttpServer answers each request with a fixed body of 'z' bytes. The downloads are QCoro
 * coroutines over QNetworkAccessManager, one through a SOCKS5 proxy and one direct, both giving
 * none on any network error.
 */
#include "local_road.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>
#include <memory>

namespace roadtest {

quint16 freeLocalPort() {
    return freeLocalPorts(1).front();
}

// The probes close on return, so a port stays free only until something else binds it.
std::vector<quint16> freeLocalPorts(int count) {
    // All probes stay open until every port is known, so no port is handed out twice.
    std::vector<std::unique_ptr<QTcpServer>> probes;
    std::vector<quint16> ports;
    for (int i = 0; i < count; ++i) {
        probes.push_back(std::make_unique<QTcpServer>());
        probes.back()->listen(QHostAddress::LocalHost, 0);
        ports.push_back(probes.back()->serverPort());
    }
    return ports;
}

// waitForConnected blocks this thread for up to one second.
bool isListening(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A refused connection on loopback answers at once; the limit is only a guard.
    return socket.waitForConnected(1000);
}

// Port 0 lets the system choose; port() and url() report the one it gave.
LocalHttpServer::LocalHttpServer(qint64 size) : m_body(size, 'z') {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::answer);
}

QString LocalHttpServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1/payload").arg(port());
}

// Drains every pending connection at once, and each socket deletes itself when the peer or the
// server disconnects.
void LocalHttpServer::answer() {
    while (auto* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Answers once a single read holds the blank line that ends the request head; data
            // read before that is discarded.
            if (!socket->readAll().contains("\r\n\r\n")) {
                return;
            }
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n"
                          "Content-Length: " +
                          QByteArray::number(m_body.size()) + "\r\n\r\n");
            socket->write(m_body);
            // The socket closes only after pending writes are sent, so the whole body goes out
            // before the connection ends.
            socket->disconnectFromHost();
        });
    }
}

namespace {

// Proxy and URL are taken by value so they stay valid across the co_await; the manager lives in
// the coroutine frame until the reply finishes, and the reply is owned and freed here.
QCoro::Task<std::optional<QByteArray>> download(QNetworkProxy proxy, QString url) {
    QNetworkAccessManager manager;
    manager.setProxy(proxy);
    std::unique_ptr<QNetworkReply> reply(co_await manager.get(QNetworkRequest(QUrl(url))));
    if (reply->error() != QNetworkReply::NoError) {
        co_return std::nullopt;
    }
    co_return reply->readAll();
}

} // namespace

QCoro::Task<std::optional<QByteArray>> downloadThroughSocks(quint16 proxyPort, QString url) {
    return download(QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), proxyPort), url);
}

QCoro::Task<std::optional<QByteArray>> downloadDirectly(QString url) {
    return download(QNetworkProxy(QNetworkProxy::NoProxy), url);
}

} // namespace roadtest
