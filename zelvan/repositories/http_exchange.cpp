#include "repositories/http_exchange.h"

#include "repositories/http_answer.h"

#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>

namespace zelvan {

HttpExchange::HttpExchange(bool tls, QObject* parent)
    : QObject(parent), m_socket(tls ? new QSslSocket(this) : new QTcpSocket(this)), m_tls(tls) {
    // While connected the system proxy points at our own core: requests of the client itself (the backend,
    // the lookups of the machine's public address) must never go through it.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    auto sendRequest = [this] {
        m_socket->write(m_request);
    };
    if (tls)
        connect(static_cast<QSslSocket*>(m_socket), &QSslSocket::encrypted, this, sendRequest);
    else
        connect(m_socket, &QTcpSocket::connected, this, sendRequest);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        m_reader.add(m_socket->readAll());
        // A peer that never stops sending, or never closes after a whole answer, cannot hold the exchange.
        if (m_reader.receivedBytes() > kMaxAnswerBytes)
            giveUp(QStringLiteral("the answer is larger than %1 bytes").arg(kMaxAnswerBytes));
        else if (m_reader.isWhole())
            closeWith(QString()); // whole: the peer's keeping the connection open does not matter
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_reader.add(m_socket->readAll());
        finish(QString());
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The server closing the connection is how an answer ends; whether it is whole is judged later.
        if (error == QAbstractSocket::RemoteHostClosedError) {
            m_reader.add(m_socket->readAll());
            finish(QString());
        } else {
            finish(m_socket->errorString());
        }
    });
}

void HttpExchange::start(const QString& host, quint16 port, QByteArray request) {
    m_request = std::move(request);
    if (m_tls)
        static_cast<QSslSocket*>(m_socket)->connectToHostEncrypted(host, port);
    else
        m_socket->connectToHost(host, port);
}

void HttpExchange::giveUp(const QString& reason) {
    closeWith(reason);
}

void HttpExchange::closeWith(const QString& error) {
    if (m_done)
        return;
    // Without the socket's signals, the abort cannot end the exchange a second time, as an answer that merely
    // ended early.
    m_socket->disconnect(this);
    m_socket->abort();
    finish(error);
}

void HttpExchange::finish(const QString& error) {
    if (m_done)
        return;
    m_done = true;
    m_error = error;
    m_request.clear();
    emit done();
}

} // namespace zelvan
