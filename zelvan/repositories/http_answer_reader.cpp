/*
 * Turns the bytes of one HTTP answer into an HttpAnswer through a stage machine. add hands each
 * read to the reader of the current stage, which consumes what it needs and returns the rest, so
 * one read may pass through several stages. The head fixes the framing: chunked, by
 * Content-Length, or up to the connection's end. m_pending holds partial lines across reads and
 * m_remaining the bytes still owed. fail parks the reader in the malformed stage, and answer turns
 * any stage short of whole into a BackendTransportError.
 */
#include "repositories/http_answer_reader.h"

#include "repositories/api_repository.h"
#include "utils/hex_digit.h"

#include <QList>
#include <algorithm>
#include <optional>
#include <utility>

namespace zelvan {

namespace {

const QByteArrayView kLineEnd = "\r\n";
const QByteArrayView kHeadEnd = "\r\n\r\n";

/// The size that a chunk's line gives (RFC 9112, 7.1: hexadecimal digits, then any extensions after ";"),
/// or nothing when it gives none or more than an answer may hold.
std::optional<qsizetype> chunkSizeOf(QByteArrayView line) {
    // Extensions after ";" are dropped before the digits are read; for example, "1a;name=x" gives
    // 26.
    const qsizetype extensions = line.indexOf(';');
    const QByteArrayView digits = (extensions < 0 ? line : line.first(extensions)).trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    qsizetype size = 0;
    for (const char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        size = size * 16 + digit;
        // Checked after every digit, so a long run of digits stops before the size can overflow;
        // anything past kMaxAnswerBytes could not fit in an answer anyway.
        if (size > kMaxAnswerBytes)
            return std::nullopt;
    }
    return size;
}

} // namespace

void HttpAnswerReader::add(QByteArrayView bytes) {
    // Counted before any stage runs, so bytes after a whole answer still count toward the limit
    // that the exchange checks.
    m_received += bytes.size();
    // A read may hold the end of the head and part of the body, so the loop goes on while any
    // stage leaves bytes over.
    while (!bytes.isEmpty()) {
        switch (m_stage) {
        case Stage::head:
            bytes = readHead(bytes);
            break;
        case Stage::body:
            bytes = readBody(bytes);
            break;
        case Stage::chunkSize:
            bytes = readChunkSize(bytes);
            break;
        case Stage::chunkData:
            bytes = readChunkData(bytes);
            break;
        case Stage::chunkEnd:
            bytes = readChunkEnd(bytes);
            break;
        case Stage::whole:
        case Stage::malformed:
            return;
        }
    }
}

bool HttpAnswerReader::isWhole() const {
    return m_stage == Stage::whole || m_stage == Stage::malformed;
}

HttpAnswer HttpAnswerReader::answer() const {
    std::string why;
    switch (m_stage) {
    case Stage::whole:
        return m_answer;
    case Stage::body:
        if (m_remaining < 0)
            return m_answer; // framed by the end of the connection, which has come
        why = "answer cut short";
        break;
    case Stage::head:
        // Separates a connection that sent nothing from one that ended inside the head.
        why = m_received == 0 ? "the connection closed without an answer" : "incomplete answer";
        break;
    case Stage::chunkSize:
    case Stage::chunkData:
    case Stage::chunkEnd:
        why = "answer cut short in a chunk";
        break;
    case Stage::malformed:
        why = m_failure;
        break;
    }
    throw BackendTransportError("backend request failed: " + why);
}

QByteArrayView HttpAnswerReader::readHead(QByteArrayView bytes) {
    // The blank line that ends the head may have begun in an earlier read: only its last three bytes are
    // looked at again.
    const qsizetype from = std::max<qsizetype>(0, m_pending.size() - 3);
    // Maps the head's end, found in m_pending, back to an offset in bytes. For example, with 10
    // bytes pending and the blank line found at 8, rest starts at 8 + 4 - 10 = 2. Because the
    // search starts at most 3 bytes back, the offset is at least 1.
    const qsizetype before = m_pending.size();
    m_pending.append(bytes);
    const qsizetype headEnd = m_pending.indexOf(kHeadEnd, from);
    if (headEnd < 0)
        return {};
    const QByteArrayView rest = bytes.sliced(headEnd + kHeadEnd.size() - before);
    // Lines are split on LF only; the CR left on each is removed by trimmed below.
    const QList<QByteArray> lines = m_pending.left(headEnd).split('\n');
    m_pending.clear();

    // For example, "HTTP/1.1 200 OK" gives the status 200; the reason phrase is ignored.
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    if (statusLine.size() >= 2 && statusLine[0].startsWith("HTTP/"))
        m_answer.status = statusLine[1].toInt(&ok);
    if (!ok) {
        fail("malformed status line in the answer");
        return {};
    }
    qsizetype contentLength = -1;
    bool chunked = false;
    // Header lines without a colon, or with one at the start, are skipped; names are compared in
    // lower case.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0) {
                fail("malformed Content-Length in the answer");
                return {};
            }
        } else if (name == "content-type") {
            m_answer.contentType = value;
        } else if (name == "transfer-encoding" && value.toLower().contains("chunked")) {
            chunked = true;
        }
    }
    // Chunked framing wins over any Content-Length.
    if (chunked) {
        m_stage = Stage::chunkSize;
    } else {
        // Without a Content-Length, m_remaining stays -1 and the body runs to the connection's
        // end.
        m_remaining = contentLength;
        m_stage = contentLength == 0 ? Stage::whole : Stage::body;
    }
    return rest;
}

QByteArrayView HttpAnswerReader::readBody(QByteArrayView bytes) {
    if (m_remaining < 0) {
        m_answer.body.append(bytes);
        return {};
    }
    // For example, with 5 bytes owed and 8 arriving, 5 go to the body, the stage becomes whole,
    // and the 3 returned are ignored by add.
    const qsizetype taken = std::min(m_remaining, bytes.size());
    m_answer.body.append(bytes.first(taken));
    m_remaining -= taken;
    if (m_remaining == 0)
        m_stage = Stage::whole;
    return bytes.sliced(taken);
}

QByteArrayView HttpAnswerReader::readChunkSize(QByteArrayView bytes) {
    const qsizetype newline = bytes.indexOf('\n');
    if (newline < 0) {
        m_pending.append(bytes);
        return {};
    }
    m_pending.append(bytes.first(newline + 1));
    const QByteArrayView rest = bytes.sliced(newline + 1);
    if (!m_pending.endsWith(kLineEnd))
        return rest; // a bare line feed does not end the line
    const std::optional<qsizetype> size = chunkSizeOf(QByteArrayView(m_pending).chopped(kLineEnd.size()));
    m_pending.clear();
    if (!size) {
        fail("malformed chunk size in the answer");
        return {};
    }
    // The last chunk ends the answer; trailers after it are not read.
    m_remaining = *size;
    m_stage = *size == 0 ? Stage::whole : Stage::chunkData;
    return rest;
}

QByteArrayView HttpAnswerReader::readChunkData(QByteArrayView bytes) {
    // A chunk may be spread over many reads; only the bytes still owed by this chunk are taken.
    const qsizetype taken = std::min(m_remaining, bytes.size());
    m_answer.body.append(bytes.first(taken));
    m_remaining -= taken;
    if (m_remaining == 0)
        m_stage = Stage::chunkEnd;
    return bytes.sliced(taken);
}

QByteArrayView HttpAnswerReader::readChunkEnd(QByteArrayView bytes) {
    // A chunk's data ends in CRLF; anything else there means its size was wrong, and what follows cannot be
    // told apart from the data.
    const qsizetype taken = std::min(kLineEnd.size() - m_pending.size(), bytes.size());
    m_pending.append(bytes.first(taken));
    // A CRLF split across reads waits here; after a lone "\r", one more byte is needed.
    if (m_pending.size() < kLineEnd.size())
        return {};
    const bool ended = QByteArrayView(m_pending) == kLineEnd;
    m_pending.clear();
    if (!ended) {
        fail("malformed chunk end in the answer");
        return {};
    }
    m_stage = Stage::chunkSize;
    return bytes.sliced(taken);
}

// add ignores later reads from then on, and answer reports this reason.
void HttpAnswerReader::fail(std::string why) {
    m_stage = Stage::malformed;
    m_failure = std::move(why);
}

} // namespace zelvan
