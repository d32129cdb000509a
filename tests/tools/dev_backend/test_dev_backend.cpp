/*
 * These tests run the demo backend behind a local HTTP server and drive it through the client's
 * BackendRepository and SplashState, plus raw sockets for plain routes and bad requests. The
 * fixture's server listens on a free port, and its handler forwards each request to the
 * DemoBackend. The demo and the repository are both built from the server's base URL, so they
 * exist only after listen succeeds. runTask drives each asynchronous call to its result. The demo
 * keeps state between calls within one test: sign-ins, guest accounts, notification readers and
 * deleted users.
 */
#include "demo_backend.h"
#include "http_server.h"
#include "repositories/api_repository.h"
#include "run_task.h"
#include "screen_fixture.h"
#include "screens/splash_state.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

using testsupport::runTask;
using zelvan::BackendAnswer;

class DevBackendTest : public testing::Test {
protected:
    // The base URL carries the port listen(0) picked, so the demo and repository can only be made
    // after it. The handler reads demo only when a request arrives, which no test sends before
    // this body finishes.
    DevBackendTest() {
        EXPECT_TRUE(server.listen(0));
        demo = std::make_unique<devbackend::DemoBackend>(server.baseUrl());
        apiHolder = std::make_unique<zelvan::BackendRepository>(server.baseUrl());
    }

    // Declared before server, so it is destroyed after it: the handler cannot reach a freed demo
    // while the server shuts down.
    std::unique_ptr<devbackend::DemoBackend> demo;
    devbackend::HttpServer server{[this](const devbackend::HttpRequest& r) {
        return demo->handle(r);
    }};
    std::unique_ptr<zelvan::BackendRepository> apiHolder;
    zelvan::BackendRepository& api() { return *apiHolder; }
    std::vector<std::string> events;
    // Settings writes are recorded into events, and values preset here are what SplashState reads
    // as the signed-in user.
    screentest::RecordingSettings settings{events};
};

// The stored username and password are taken from the login answer's users record. getData must
// then store the account's days, plan name and active flag from the service.
TEST_F(DevBackendTest, DemoAccountSignsInAndItsDetailsAreStoredWhole) {
    const auto login = runTask(api().login(QStringLiteral("demo"), QStringLiteral("demo1234")));
    ASSERT_TRUE(login.has_value());
    EXPECT_TRUE(login->resultIs("success"));
    settings.preset(QStringLiteral("username"), login->text("users", "username"));
    settings.preset(QStringLiteral("password"), login->text("users", "password"));

    EXPECT_EQ(runTask(zelvan::SplashState::getData(api(), settings)), zelvan::ResultStatus::success);
    EXPECT_EQ(settings.text(QStringLiteral("days")), QStringLiteral("85"));
    EXPECT_EQ(settings.text(QStringLiteral("pro")), QStringLiteral("Pro"));
    EXPECT_TRUE(settings.flag(QStringLiteral("isActive")));

    // Signing in again while signed in is the duplicate case; a wrong password is "current".
    EXPECT_TRUE(runTask(api().login(QStringLiteral("demo"), QStringLiteral("demo1234")))->resultIs("duplicate"));
    EXPECT_TRUE(runTask(api().login(QStringLiteral("demo"), QStringLiteral("nope")))->resultIs("current"));
}

// The settings presets are overwritten on each pass. Each account name maps to one status, and an
// unknown user ends in logout.
TEST_F(DevBackendTest, EachDemoAccountAnswersItsState) {
    struct Case {
        const char* user;
        zelvan::ResultStatus outcome;
    };
    for (const Case& c :
         {Case{"endgb", zelvan::ResultStatus::endGB}, Case{"endday", zelvan::ResultStatus::endDay},
          Case{"blocked", zelvan::ResultStatus::suspended}, Case{"nobody", zelvan::ResultStatus::logout}}) {
        settings.preset(QStringLiteral("username"), QString::fromLatin1(c.user));
        settings.preset(QStringLiteral("password"), QStringLiteral("demo1234"));
        EXPECT_EQ(runTask(zelvan::SplashState::getData(api(), settings)), c.outcome) << c.user;
    }
}

// The same device id signs in twice: the first answer creates the account ("success"), and the
// second returns the same username as "success1". The error text used as a device id gets no
// account.
TEST_F(DevBackendTest, GuestGetsANewAccountOnceAndItAgainLater) {
    const auto first = runTask(api().loginNew(QStringLiteral("machine-7")));
    const auto again = runTask(api().loginNew(QStringLiteral("machine-7")));
    ASSERT_TRUE(first && again);
    EXPECT_TRUE(first->resultIs("success"));
    EXPECT_TRUE(again->resultIs("success1"));
    EXPECT_EQ(first->text("users", "username"), again->text("users", "username"));
    EXPECT_FALSE(runTask(api().loginNew(QStringLiteral("Failed to get deviceId.")))->resultIs("success"));
}

// Every server entry must carry these keys as strings, spelled as the service sends them, and its
// link must point at loopback.
TEST_F(DevBackendTest, ServerListPointsAtLoopbackAndTheOtherOperationsAnswer) {
    const auto list = runTask(api().getWServers(QStringLiteral("demo"), QStringLiteral("demo1234")));
    ASSERT_TRUE(list && list->resultIs("success"));
    const auto& confs = list->json().at("confs");
    ASSERT_FALSE(confs.empty());
    for (const auto& item : confs) {
        for (const char* key : {"id", "name", "src", "locations", "title", "link", "oprator", "status", "permium"})
            EXPECT_TRUE(item.at(key).is_string()) << key;
        EXPECT_NE(item.at("link").get<std::string>().find("127.0.0.1:"), std::string::npos);
    }
    EXPECT_TRUE(
        runTask(api().getWServers(QStringLiteral("endgb"), QStringLiteral("demo1234")))->resultIs("EndGB"));
    EXPECT_TRUE(runTask(api().data(QStringLiteral("demo"), QStringLiteral("demo1234")))->resultIs("success"));
    EXPECT_TRUE(runTask(api().deleteCheck(QStringLiteral("demo")))->resultIs("true"));
    EXPECT_TRUE(runTask(api().deleteCheck(QStringLiteral("gone")))->resultIs("false"));
    EXPECT_TRUE(runTask(api().notification(QStringLiteral("demo"))));
    EXPECT_TRUE(runTask(api().usage(QStringLiteral("demo"), QStringLiteral("demo1234"), QStringLiteral("7 MB"))));
    EXPECT_TRUE(runTask(api().logout(QStringLiteral("demo"), QStringLiteral("demo1234")))->resultIs("true"));
}

// The "deleted" account passes deleteCheck until it signs in, and fails it afterwards.
TEST_F(DevBackendTest, ShowsEveryHomeScreenPath) {
    // "deleted" is removed by the service once it has signed in.
    EXPECT_TRUE(runTask(api().deleteCheck(QStringLiteral("deleted")))->resultIs("true"));
    ASSERT_TRUE(runTask(api().login(QStringLiteral("deleted"), QStringLiteral("demo1234")))->resultIs("success"));
    EXPECT_TRUE(runTask(api().deleteCheck(QStringLiteral("deleted")))->resultIs("false"));

    // A newer Windows version for everyone, a must only for "old"; a notice with a web link.
    const auto demo = runTask(api().data(QStringLiteral("demo"), QStringLiteral("demo1234")));
    const auto old = runTask(api().data(QStringLiteral("old"), QStringLiteral("demo1234")));
    ASSERT_TRUE(demo && old);
    EXPECT_EQ(demo->text("application", "versionWin"), QStringLiteral("4.1"));
    EXPECT_EQ(demo->text("application", "appstatus"), QStringLiteral("deactive"));
    EXPECT_EQ(old->text("application", "appstatus"), QStringLiteral("active"));
    // The notification's users list starts as "|". Calling notification for demo adds "|demo|",
    // and a later data call reads that back.
    EXPECT_TRUE(demo->text("notification", "link").startsWith(server.baseUrl()));
    EXPECT_EQ(demo->text("notification", "users"), QStringLiteral("|"));
    runTask(api().notification(QStringLiteral("demo")));
    EXPECT_EQ(
        runTask(api().data(QStringLiteral("demo"), QStringLiteral("demo1234")))->text("notification", "users"),
        QStringLiteral("|demo|"));
}

/// A raw GET, answered whole because the server closes the connection.
QByteArray get(quint16 port, const QByteArray& target) {
    // The request asks for HTTP/1.1 but expects the server to close; the loop collects bytes until
    // the socket disconnects.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    testsupport::spinUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    // Bytes that arrive between the last read and the disconnect check are picked up here.
    return answer + socket.readAll();
}

// Both news and questions answer with a "news" array, the images begin with the PNG signature, and
// both IP routes describe loopback. An unknown path gets 404.
TEST_F(DevBackendTest, ServesListsImagesAndIpInformation) {
    struct Case {
        QByteArray target;
        QByteArray mustHold;
    };
    for (const Case& c : {Case{"/api_get.php?method=news", "\"news\":[{\"title\""},
                          Case{"/api_get.php?method=questions", "\"news\":[{\"title\""},
                          Case{"/user_ban.png", "\x89PNG"}, Case{"/server_none.png", "\x89PNG"},
                          Case{"/json/", "\"query\":\"127.0.0.1\""}, Case{"/geoip", "\"asn\":64512"}}) {
        const QByteArray answer = get(server.port(), c.target);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << c.target.toStdString();
        EXPECT_TRUE(answer.contains(c.mustHold)) << c.target.toStdString();
    }
    EXPECT_TRUE(get(server.port(), "/nothing").startsWith("HTTP/1.1 404 "));
}

// A request line without method, target and version must get 400 rather than a dropped connection.
TEST_F(DevBackendTest, MalformedRequestsGetAClearRefusal) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    socket.write("NONSENSE\r\n\r\n");
    QByteArray answer;
    testsupport::spinUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 400 ")) << answer.toStdString();

    // A fresh socket is needed because the server closed the first. The oversized Content-Length
    // must be refused with 413 from the headers alone, without any body being sent.
    QTcpSocket big;
    big.connectToHost(QHostAddress::LocalHost, server.port());
    big.write("POST //api_post.php HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n");
    answer.clear();
    testsupport::spinUntil([&] {
        answer += big.readAll();
        return big.state() == QAbstractSocket::UnconnectedState;
    });
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 ")) << answer.toStdString();
}

} // namespace
