#include "repositories/http_answer.h"

#include "repositories/api_repository.h"

#include <QList>
#include <optional>
#include <string>

namespace zelvan {

namespace {

[[noreturn]] void fail(const std::string& why) {
    throw BackendTransportError("backend request failed: " + why);
}

struct Head {
    int status = 0;
    QByteArray contentType;
    qsizetype contentLength = -1;
    bool chunked = false;
    qsizetype bodyStart = 0;
};

/// The status line and headers, or nothing while they have not all arrived.
std::optional<Head> readHead(const QByteArray& raw) {
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = raw.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    Head head;
    head.bodyStart = headEnd + 4;
    if (statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/"))
        head.status = statusLine[1].toInt(&ok);
    if (!ok)
        fail("malformed status line in the answer");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            head.contentLength = value.toLongLong(&ok);
            if (!ok || head.contentLength < 0)
                fail("malformed Content-Length in the answer");
        } else if (name == "content-type") {
            head.contentType = value;
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            head.chunked = true;
        }
    }
    return head;
}

/// The body of a chunked transfer (RFC 9112, 7.1), or nothing while its last chunk has not arrived.
std::optional<QByteArray> dechunk(const QByteArray& chunked) {
    QByteArray body;
    qsizetype at = 0;
    while (true) {
        const qsizetype lineEnd = chunked.indexOf("\r\n", at);
        if (lineEnd < 0)
            return std::nullopt;
        bool ok = false;
        const qsizetype size = chunked.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || size > kMaxAnswerBytes)
            fail("malformed chunk size in the answer");
        at = lineEnd + 2;
        if (size == 0)
            return body;
        if (at + size > chunked.size())
            return std::nullopt;
        body += chunked.mid(at, size);
        at += size + 2;
    }
}

} // namespace

HttpAnswer parseHttpAnswer(const QByteArray& raw) {
    const std::optional<Head> head = readHead(raw);
    if (!head)
        fail(raw.isEmpty() ? "the connection closed without an answer" : "incomplete answer");
    HttpAnswer answer{.status = head->status, .contentType = head->contentType, .body = {}};
    const QByteArray rest = raw.mid(head->bodyStart);
    if (head->chunked) {
        std::optional<QByteArray> body = dechunk(rest);
        if (!body)
            fail("answer cut short in a chunk");
        answer.body = std::move(*body);
    } else if (head->contentLength >= 0) {
        if (rest.size() < head->contentLength)
            fail("answer cut short");
        answer.body = rest.left(head->contentLength);
    } else {
        answer.body = rest;
    }
    return answer;
}

bool isWholeHttpAnswer(const QByteArray& raw) {
    try {
        const std::optional<Head> head = readHead(raw);
        if (!head)
            return false;
        if (head->chunked)
            return dechunk(raw.mid(head->bodyStart)).has_value();
        return head->contentLength >= 0 && raw.size() - head->bodyStart >= head->contentLength;
    } catch (const BackendTransportError&) {
        return true;
    }
}

} // namespace zelvan
