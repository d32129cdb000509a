/*
 * Tests ApiRepostiory against a FakeBackend that records every request it receives. Each operation
 * must be a POST of its form fields, in a fixed order, to one target with one content type and no
 * cookie or authorization header. Only status 200 counts as success; a 200 whose body cannot be
 * read throws BackendAnswerError, and a missing answer throws BackendTransportError. The
 * operations table pairs each call with the exact fields it must send, and drop turns every typed
 * task into a Task<void> so one loop can drive all of them.
 */
#include "fake_backend.h"
#include "repositories/api_repository.h"
#include "run_task.h"

#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::FakeBackend;
using testsupport::runTask;
using zelvan::ApiRepostiory;
using zelvan::BackendAnswer;
using zelvan::BackendAnswerError;
using zelvan::BackendTransportError;

using Fields = QList<std::pair<QString, QString>>;

class ApiRepositoryTest : public testing::Test {
protected:
    FakeBackend backend;
    // Declared after backend, so backend is already constructed when its base URL is read here.
    ApiRepostiory api{backend.baseUrl()};
};

struct OperationCase {
    const char* label;
    // Starts the operation on the given repository; the result is discarded because only the
    // request is checked.
    std::function<QCoro::Task<void>(const ApiRepostiory&)> send;
    // Expected name-value pairs in the exact order they must appear in the body.
    Fields fields;
};

// Awaits the task and throws its value away, letting tasks of different result types share one
// signature.
template <typename T> QCoro::Task<void> drop(QCoro::Task<T> task) {
    (void)co_await std::move(task);
}

// Both values contain a space, and p also contains non-ASCII letters, so every case exercises
// escaping.
const QString u = QStringLiteral("ali reza");
const QString p = QStringLiteral("رمز 1");

// The field order differs between operations (method first for details and data, last for login),
// and the test compares ordered lists, so each order is part of that operation's contract.
std::vector<OperationCase> operations() {
    return {
        {"details",
         [](const ApiRepostiory& a) { return drop(a.details(u, p)); },
         {{"method", "details"}, {"username", u}, {"password", p}}},
        {"login",
         [](const ApiRepostiory& a) { return drop(a.login(u, p)); },
         {{"username", u}, {"password", p}, {"method", "login"}}},
        {"login_new",
         [](const ApiRepostiory& a) { return drop(a.loginNew(QStringLiteral("dev-1"))); },
         {{"deviceIMEI", "dev-1"}, {"method", "login_new"}}},
        {"data",
         [](const ApiRepostiory& a) { return drop(a.data(u, p)); },
         {{"method", "data"}, {"username", u}, {"password", p}}},
        {"delete",
         [](const ApiRepostiory& a) { return drop(a.deleteCheck(u)); },
         {{"username", u}, {"method", "delete"}}},
        {"notification",
         [](const ApiRepostiory& a) { return drop(a.notification(u)); },
         {{"username", u}, {"method", "notification"}}},
        {"logout",
         [](const ApiRepostiory& a) { return drop(a.logout(u, p)); },
         {{"username", u}, {"password", p}, {"method", "logout"}}},
        {"getWServers",
         [](const ApiRepostiory& a) { return drop(a.getWServers(u, p)); },
         {{"username", u}, {"password", p}, {"method", "getWServers"}}},
        {"usage",
         [](const ApiRepostiory& a) { return drop(a.usage(u, p, QStringLiteral("7 MB"))); },
         {{"username", u}, {"password", p}, {"method", "usage"}, {"usage", "7 MB"}}},
    };
}

TEST_F(ApiRepositoryTest, EveryOperationSendsItsFieldsInOrderWithTheOneContentType) {
    for (const OperationCase& operation : operations()) {
        SCOPED_TRACE(operation.label);
        // Requests accumulate across iterations, so the count before sending is the index of the
        // request this operation makes.
        const qsizetype index = backend.requests().size();
        runTask(operation.send(api));
        ASSERT_EQ(backend.requests().size(), index + 1);
        const auto& request = backend.requests().at(index);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "//api_post.php");
        EXPECT_EQ(request.headerValues("Content-Type"), QList<QByteArray>{"application/x-www-form-urlencoded"});
        EXPECT_TRUE(request.headerValues("Cookie").isEmpty());
        EXPECT_TRUE(request.headerValues("Authorization").isEmpty());
        EXPECT_EQ(backend.formFields(index), operation.fields);
    }
}

TEST_F(ApiRepositoryTest, BodyIsTheExactFormEncodingOfUtf8) {
    // Worked example: "ali reza" becomes ali+reza, the single Persian letter becomes its two UTF-8
    // bytes %D8%B4, and the fields come out as username, password, method.
    runTask(drop(api.login(QStringLiteral("ali reza"), QStringLiteral("ش"))));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().body, "username=ali+reza&password=%D8%B4&method=login");
}

TEST_F(ApiRepositoryTest, EmptyFieldsAreSentUnchanged) {
    // Null strings still produce their names and equals signs, each with an empty value.
    runTask(drop(api.login(QString(), QString())));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests().first().body, "username=&password=&method=login");
}

TEST_F(ApiRepositoryTest, OnlyStatus200IsSuccessAndOtherBodiesAreNotRead) {
    // Other 2xx codes and a redirect are included, so success means exactly 200, not any 2xx.
    for (const int status : {201, 204, 301, 404, 500, 502}) {
        SCOPED_TRACE(status);
        // A body that would fail to parse shows that a non-success answer is not read.
        backend.enqueueRaw(status, "not json \xff");
        // details yields an empty optional on failure, while usage and notification yield a plain
        // false.
        EXPECT_FALSE(runTask(api.details(u, p)).has_value());
        backend.enqueueRaw(status, "");
        EXPECT_FALSE(runTask(api.usage(u, p, QStringLiteral("1 MB"))));
        backend.enqueueRaw(status, "");
        EXPECT_FALSE(runTask(api.notification(u)));
    }
    backend.enqueueRaw(200, R"({"result":"success"})");
    const std::optional<BackendAnswer> answer = runTask(api.details(u, p));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->resultIs("success"));
    // The two status-only operations never look at the body.
    backend.enqueueRaw(200, "not json");
    EXPECT_TRUE(runTask(api.usage(u, p, QStringLiteral("1 MB"))));
    backend.enqueueRaw(200, "");
    EXPECT_TRUE(runTask(api.notification(u)));
}

TEST_F(ApiRepositoryTest, UnreadableAnswerAfter200IsAnError) {
    // Bad UTF-8 inside a string, truncated JSON, an array instead of an object, and an empty body
    // must all throw.
    for (const QByteArray& body :
         {QByteArray("{\"result\":\"succ\xff\"}"), QByteArray("{\"result\""), QByteArray("[1,2]"), QByteArray()}) {
        backend.enqueueRaw(200, body);
        EXPECT_THROW(runTask(api.login(u, p)), BackendAnswerError) << body.toStdString();
    }
}

TEST_F(ApiRepositoryTest, NoAnswerIsATransportError) {
    // The backend closes the connection without answering.
    backend.enqueue(testsupport::HttpResponse{.dropConnection = true});
    EXPECT_THROW(runTask(api.logout(u, p)), BackendTransportError);

    // A port that nobody listens on: take a free one and let it go again.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // Built outside the fixture and aimed at the released port, so the connection itself fails.
    ApiRepostiory unreachable(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    EXPECT_THROW(runTask(unreachable.notification(u)), BackendTransportError);
}

TEST_F(ApiRepositoryTest, TransportErrorNeverCarriesThePassword) {
    backend.enqueue(testsupport::HttpResponse{.dropConnection = true});
    // A password distinct from p makes the search in the message unambiguous.
    const QString secret = QStringLiteral("s3cret-pass");
    try {
        runTask(api.login(u, secret));
        FAIL() << "a dropped connection counted as an answer";
    } catch (const BackendTransportError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()).indexOf(secret), -1) << error.what();
    }
}

TEST_F(ApiRepositoryTest, RequestsAreNotSerialised) {
    // The first answer is held back; the second request is answered first.
    backend.enqueueJson({{"result", "first"}}, 200, std::chrono::milliseconds(300));
    backend.enqueueJson({{"result", "second"}});
    std::vector<std::string> order;
    auto record = [&order](QCoro::Task<std::optional<BackendAnswer>> task) -> QCoro::Task<void> {
        const auto answer = co_await std::move(task);
        // "?" marks an answer with no string result, "none" an empty optional.
        order.push_back(answer ? answer->result().value_or("?") : "none");
    };
    auto first = record(api.data(u, p));
    // Waiting until the first request has reached the backend ties the delayed answer to it, not
    // to the second request.
    ASSERT_TRUE(backend.waitForRequests(1));
    auto second = record(api.data(u, p));
    runTask(std::move(second));
    runTask(std::move(first));
    // The second request finishing first shows it was sent without waiting for the first to
    // finish.
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

} // namespace
