/*
 * Posts form fields to the backend's single endpoint. Each backend method differs only in the
 * "method" field and its credentials. post returns the status, plus the body on success.
 * postForAnswer parses that body, and notification and usage keep only the success flag.
 */
#include "repositories/api_repository.h"

#include "build_settings.h"
#include "repositories/http_once.h"

#include <QUrl>
#include <utility>

namespace zelvan {

namespace {

const QString kMethod = QStringLiteral("method");
const QString kUsername = QStringLiteral("username");
const QString kPassword = QStringLiteral("password");

} // namespace

ApiRepostiory::ApiRepostiory(QString baseUrl) : m_baseUrl(std::move(baseUrl)) {}

// The base URL comes from the build settings.
ApiRepostiory::ApiRepostiory() : ApiRepostiory(QString::fromUtf8(build_settings::kBackendBaseUrl)) {}

QString ApiRepostiory::postEndpoint() const {
    return m_baseUrl + QStringLiteral("//api_post.php");
}

QCoro::Task<BackendReply> ApiRepostiory::post(FormFields fields,
                                              std::optional<std::chrono::milliseconds> limit) const {
    // Only getWServers passes a limit. The other calls get post's default.
    const HttpAnswer answer = co_await postOnce(
        QUrl(postEndpoint()), QByteArrayLiteral("application/x-www-form-urlencoded"), encodeForm(fields), limit);
    // The body stays empty unless the reply is a success, so callers cannot parse error pages.
    BackendReply reply{.status = answer.status, .body = {}};
    // The body of a non-success answer is not read.
    if (reply.isSuccess())
        reply.body = answer.body;
    co_return reply;
}

QCoro::Task<std::optional<BackendAnswer>>
ApiRepostiory::postForAnswer(FormFields fields, std::optional<std::chrono::milliseconds> limit) const {
    const BackendReply reply = co_await post(std::move(fields), limit);
    // A failed status gives nothing, without calling the parser.
    if (!reply.isSuccess())
        co_return std::nullopt;
    co_return BackendAnswer::parse(reply.body);
}

QCoro::Task<std::optional<BackendAnswer>> ApiRepostiory::details(QString username, QString password) const {
    // The field order differs between methods, and each list is passed to encodeForm as written.
    return postForAnswer({{kMethod, QStringLiteral("details")}, {kUsername, username}, {kPassword, password}});
}

QCoro::Task<std::optional<BackendAnswer>> ApiRepostiory::login(QString username, QString password) const {
    return postForAnswer({{kUsername, username}, {kPassword, password}, {kMethod, QStringLiteral("login")}});
}

QCoro::Task<std::optional<BackendAnswer>> ApiRepostiory::loginNew(QString deviceImei) const {
    return postForAnswer({{QStringLiteral("deviceIMEI"), deviceImei}, {kMethod, QStringLiteral("login_new")}});
}

QCoro::Task<std::optional<BackendAnswer>> ApiRepostiory::data(QString username, QString password) const {
    return postForAnswer({{kMethod, QStringLiteral("data")}, {kUsername, username}, {kPassword, password}});
}

QCoro::Task<std::optional<BackendAnswer>> ApiRepostiory::deleteCheck(QString username) const {
    return postForAnswer({{kUsername, username}, {kMethod, QStringLiteral("delete")}});
}

QCoro::Task<std::optional<BackendAnswer>> ApiRepostiory::logout(QString username, QString password) const {
    return postForAnswer({{kUsername, username}, {kPassword, password}, {kMethod, QStringLiteral("logout")}});
}

QCoro::Task<std::optional<BackendAnswer>>
ApiRepostiory::getWServers(QString username, QString password,
                           std::optional<std::chrono::milliseconds> limit) const {
    return postForAnswer({{kUsername, username}, {kPassword, password}, {kMethod, QStringLiteral("getWServers")}},
                         limit);
}

QCoro::Task<bool> ApiRepostiory::notification(QString username) const {
    FormFields fields{{kUsername, username}, {kMethod, QStringLiteral("notification")}};
    // The answer is not parsed. Only whether the status counts as success is returned.
    const BackendReply reply = co_await post(std::move(fields));
    co_return reply.isSuccess();
}

QCoro::Task<bool> ApiRepostiory::usage(QString username, QString password, QString usage) const {
    FormFields fields{{kUsername, username},
                      {kPassword, password},
                      {kMethod, QStringLiteral("usage")},
                      {QStringLiteral("usage"), usage}};
    const BackendReply reply = co_await post(std::move(fields));
    co_return reply.isSuccess();
}

} // namespace zelvan
