#include "repositories/api_repository.h"
#include "repositories/http_answer_reader.h"
#include "repositories/http_once.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <time.h>

namespace {

using namespace std::chrono_literals;
using zelvan::BackendTransportError;
using zelvan::HttpAnswerReader;
using zelvan::parseHttpAnswer;

TEST(HttpAnswerParse, ReadsTheBodyByLengthChunksOrToTheEnd) {
    struct Case {
        const char* label;
        QByteArray raw;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        {"lengthShorterThanData", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nhello", 200, "he"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"a\r\nA;x=1\r\n\":\"béé\"}\r\n0\r\n\r\n",
         200, "{\"a\":\"béé\"}"},
        {"toTheEnd", "HTTP/1.0 500 Internal Server Error\r\n\r\noops", 500, "oops"},
        {"noBody", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto answer = parseHttpAnswer(c.raw);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, c.body);
    }
}

TEST(HttpAnswerParse, IncompleteAnswersAreTransportErrors) {
    for (const QByteArray& raw : {QByteArray(), QByteArray("HTTP/1.1 200 OK\r\nContent-Le"),
                                  QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort"),
                                  QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab"),
                                  QByteArray("garbage\r\n\r\n")}) {
        EXPECT_THROW(parseHttpAnswer(raw), BackendTransportError) << raw.toStdString();
    }
}

/// Reads `raw` in pieces of `piece` bytes, as the exchange reads its connection: each read is added, then the
/// answer is asked whether it is whole.
HttpAnswerReader readInPieces(const QByteArray& raw, qsizetype piece) {
    HttpAnswerReader reader;
    for (qsizetype at = 0; at < raw.size(); at += piece) {
        reader.add(QByteArrayView(raw).sliced(at, std::min(piece, raw.size() - at)));
        if (reader.isWhole())
            break;
    }
    return reader;
}

// A read may end anywhere: inside the blank line that ends the head, inside a chunk's size or its closing
// line end. The answer is whole exactly when the last byte its framing needs has arrived.
TEST(HttpAnswerReading, ReadsTheSameAnswerWhereverTheReadsEnd) {
    struct Case {
        const char* label;
        QByteArray raw;
        QByteArray body;
        qsizetype wholeAfter; // bytes; -1: only the end of the connection ends it
    };
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "1\r\n{\r\n10;name=x\r\n\"query\":\"1.2.3.4\r\n001\r\n}\r\n0\r\n\r\n";
    const QByteArray length = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n{\"a\":1}";
    const QByteArray empty = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    const Case cases[] = {
        {"chunked", chunked, "{\"query\":\"1.2.3.4}", chunked.indexOf("0\r\n\r\n") + 3},
        {"length", length, "{\"a\":1}", length.size()},
        {"emptyLength", empty, "", empty.size()},
        {"toTheEnd", "HTTP/1.1 200 OK\r\n\r\n{\"a\":\r\n1}", "{\"a\":\r\n1}", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(5), c.raw.size()}) {
            SCOPED_TRACE(piece);
            const HttpAnswerReader reader = readInPieces(c.raw, piece);
            EXPECT_EQ(reader.isWhole(), c.wholeAfter >= 0);
            EXPECT_EQ(reader.answer().status, 200);
            EXPECT_EQ(reader.answer().body, c.body);
        }
        if (c.wholeAfter < 0)
            continue;
        HttpAnswerReader reader;
        reader.add(QByteArrayView(c.raw).first(c.wholeAfter - 1));
        EXPECT_FALSE(reader.isWhole()) << "one byte before its end";
        reader.add(QByteArrayView(c.raw).sliced(c.wholeAfter - 1, 1));
        EXPECT_TRUE(reader.isWhole());
    }
}

// A malformed answer ends the reading where it goes wrong, and is refused rather than misread: a chunk that
// runs past its size would otherwise have its tail read as the next chunk's size.
TEST(HttpAnswerReading, StopsAtTheFirstMalformedPartAndRefusesTheAnswer) {
    const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (const QByteArray& malformed :
         {QByteArray("garbage\r\n\r\n"), QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\n"),
          head + "zz\r\n", head + "\r\n", head + "3\r\nabcd\r\n0\r\n\r\n", head + "7fffffffffffffff\r\n"}) {
        SCOPED_TRACE(malformed.toStdString());
        const HttpAnswerReader reader = readInPieces(malformed + "0\r\n\r\n" + QByteArray(64, 'x'), 1);
        EXPECT_TRUE(reader.isWhole()) << "reading goes on after a malformed part";
        EXPECT_THROW(reader.answer(), BackendTransportError);
    }
}

/// An answer of about `size` bytes whose body is cut into chunks of one byte, the densest framing a peer
/// can send.
QByteArray oneByteChunks(qsizetype size) {
    QByteArray raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    while (raw.size() < size)
        raw += "1\r\nx\r\n";
    return raw + "0\r\n\r\n";
}

/// The processor time of this thread, which other work on a loaded machine does not inflate.
std::chrono::nanoseconds threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds readingTime(const QByteArray& raw, qsizetype piece) {
    std::chrono::nanoseconds best = std::chrono::nanoseconds::max();
    for (int run = 0; run < 3; ++run) {
        const std::chrono::nanoseconds start = threadTime();
        const HttpAnswerReader reader = readInPieces(raw, piece);
        best = std::min(best, threadTime() - start);
        EXPECT_TRUE(reader.isWhole());
    }
    return best;
}

// Reads of one TCP segment each cost about what one read of the whole answer costs. A reader that looked at
// the answer from its start at every read would take about a hundred times longer here, and a peer could
// hold the interface thread for minutes with a few megabytes.
TEST(HttpAnswerReading, FineReadsCostAboutWhatOneReadCosts) {
    const QByteArray raw = oneByteChunks(256 * 1024);
    const std::chrono::nanoseconds once = readingTime(raw, raw.size());
    const std::chrono::nanoseconds segments = readingTime(raw, 1460);
    EXPECT_LT(segments, 10 * once + std::chrono::nanoseconds(20ms))
        << "one read: " << once.count() / 1000 << " us, in segments: " << segments.count() / 1000 << " us";
}

} // namespace
