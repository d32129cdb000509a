#include "repositories/api_repository.h"
#include "repositories/http_once.h"

#include <gtest/gtest.h>

namespace {

using zelvan::BackendTransportError;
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

} // namespace
