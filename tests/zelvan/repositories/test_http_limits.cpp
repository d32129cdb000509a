// What the one HTTP client does with peers that misbehave: answers that end by their framing while the
// connection stays open, bodies that never stop growing, and peers that never answer.
#include "repositories/api_repository.h"
#include "repositories/http_once.h"
#include "run_task.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::runTask;

/// A peer on 127.0.0.1 that reads a request and then does what the test says with the connection; it
/// never closes a connection by itself.
class RawPeer {
public:
    explicit RawPeer(std::function<void(QTcpSocket*)> onRequest) {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, onRequest] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, onRequest] {
                    if (socket->property("answering").toBool())
                        return;
                    socket->readAll();
                    socket->setProperty("answering", true);
                    onRequest(socket);
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/json/").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

// Writes 64 KiB more each time the last write has gone out, up to `total` (so the peer stops by itself).
void streamEndlessly(QTcpSocket* socket, qint64 total) {
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n");
    const QByteArray block(64 * 1024, 'x');
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                     [socket, block, total, sent = qint64(0)]() mutable {
                         if (socket->bytesToWrite() > 0 || sent >= total)
                             return;
                         sent += socket->write(block);
                     });
}

} // namespace

TEST(HttpLimits, AnAnswerEndsWhereItsFramingSaysEvenWhenThePeerKeepsTheConnectionOpen) {
    struct Case {
        const char* label;
        QByteArray answer;
        QByteArray body;
    };
    const Case cases[] = {
        {"by its length", "HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n{\"query\":\"x\"}", "{\"query\":\"x\"}"},
        {"by its last chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n{\"a\"\r\n3\r\n:1}\r\n0\r\n\r\n", "{\"a\":1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RawPeer peer([&c](QTcpSocket* socket) { socket->write(c.answer); });
        const zelvan::HttpAnswer answer = runTask(zelvan::getOnce(peer.url(), std::chrono::minutes(5)), 60s);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, c.body);
    }
}

TEST(HttpLimits, ABodyThatNeverStopsGrowingIsRefusedAtTheCap) {
    RawPeer peer([](QTcpSocket* socket) { streamEndlessly(socket, 8 * zelvan::kMaxAnswerBytes); });
    try {
        runTask(zelvan::getOnce(peer.url(), std::chrono::minutes(5)), 60s);
        ADD_FAILURE() << "an endless body was taken as an answer";
    } catch (const zelvan::BackendTransportError& error) {
        EXPECT_NE(std::string(error.what()).find("larger than"), std::string::npos) << error.what();
    }
}

TEST(HttpLimits, APeerThatNeverAnswersIsGivenUpAtTheLimit) {
    RawPeer silent([](QTcpSocket*) {});
    EXPECT_THROW(runTask(zelvan::getOnce(silent.url(), 300ms), 60s), zelvan::BackendTimeoutError);
    RawPeer halfway([](QTcpSocket* socket) { socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{"); });
    EXPECT_THROW(runTask(zelvan::postOnce(halfway.url(), "text/plain", "x", 300ms), 60s),
                 zelvan::BackendTimeoutError);
}
