#pragma once

#include "repositories/http_answer_reader.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

namespace zelvan {

/// One request written to a fresh socket and the answer read back: until it is whole by its own framing, or
/// the server closes the connection. An answer that grows past kMaxAnswerBytes ends it as a failure.
class HttpExchange : public QObject {
    Q_OBJECT
public:
    explicit HttpExchange(bool tls, QObject* parent = nullptr);

    void start(const QString& host, quint16 port, QByteArray request);
    /// Closes the connection and ends the exchange with `reason` as its transport error, unless it has
    /// ended already. `done` is the last thing this emits, so a listener may delete the exchange.
    void giveUp(const QString& reason);

    bool isDone() const { return m_done; }
    /// The answer as it arrived; raises BackendTransportError when it is incomplete or malformed.
    HttpAnswer answer() const { return m_reader.answer(); }
    /// Empty unless the transport failed before the server closed the connection.
    const QString& errorText() const { return m_error; }

signals:
    void done();

private:
    /// Closes the connection and ends the exchange; an empty `error` means the answer is whole.
    void closeWith(const QString& error);
    void finish(const QString& error);

    QTcpSocket* m_socket;
    bool m_tls;
    bool m_done = false;
    QByteArray m_request;
    HttpAnswerReader m_reader;
    QString m_error;
};

} // namespace zelvan
