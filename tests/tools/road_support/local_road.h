#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <optional>
#include <vector>

namespace roadtest {

/// A port on 127.0.0.1 that nothing listened on a moment ago.
quint16 freeLocalPort();

/// `count` different such ports.
std::vector<quint16> freeLocalPorts(int count);

/// Whether something accepts TCP connections on 127.0.0.1:`port` right now.
bool isListening(quint16 port);

/// Answers every HTTP request on 127.0.0.1 with status 200 and a body of `size` bytes.
class LocalHttpServer : public QObject {
public:
    explicit LocalHttpServer(qint64 size);

    quint16 port() const { return m_server.serverPort(); }
    QString url() const;

private:
    void answer();

    QTcpServer m_server;
    QByteArray m_body;
};

/// GETs `url` through the socks5 proxy at 127.0.0.1:`proxyPort`; none when the request fails.
QCoro::Task<std::optional<QByteArray>> downloadThroughSocks(quint16 proxyPort, QString url);

/// GETs `url` without any proxy; none when the request fails.
QCoro::Task<std::optional<QByteArray>> downloadDirectly(QString url);

} // namespace roadtest
