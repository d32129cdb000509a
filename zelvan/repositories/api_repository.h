#pragma once

#include "repositories/backend_answer.h"
#include "repositories/form_encoding.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace zelvan {

/// No answer arrived: the connection was refused, the name did not resolve, TLS or the transport failed.
class BackendTransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// No answer arrived within the time limit that the caller gave; the connection has been closed.
class BackendTimeoutError : public BackendTransportError {
public:
    using BackendTransportError::BackendTransportError;
};

struct BackendReply {
    int status = 0;
    QByteArray body;

    /// Only the status 200 counts as success.
    bool isSuccess() const { return status == 200; }
};

/// The nine operations of the service backend's POST endpoint. Each sends its fields in its own order
/// and gives, for a status of 200, the decoded answer; for any other status, nothing. No answer at all
/// raises BackendTransportError, an unreadable answer BackendAnswerError: whether that is caught is
/// the caller's decision.
///
/// Every request goes out once, without a time limit of its own, over a connection of its own; the form
/// fields (the password among them) are never logged.
class ApiRepostiory {
public:
    /// `baseUrl` is the scheme and host of the backend, without a trailing slash.
    explicit ApiRepostiory(QString baseUrl);
    /// The backend of this build.
    ApiRepostiory();

    const QString& baseUrl() const { return m_baseUrl; }
    /// The base address followed by "//api_post.php"; the doubled slash is sent as it stands.
    QString postEndpoint() const;

    /// One POST of `fields` to the endpoint; the body is read only for a status of 200.
    QCoro::Task<BackendReply> post(FormFields fields,
                                   std::optional<std::chrono::milliseconds> limit = std::nullopt) const;

    QCoro::Task<std::optional<BackendAnswer>> details(QString username, QString password) const;
    QCoro::Task<std::optional<BackendAnswer>> login(QString username, QString password) const;
    QCoro::Task<std::optional<BackendAnswer>> loginNew(QString deviceImei) const;
    QCoro::Task<std::optional<BackendAnswer>> data(QString username, QString password) const;
    /// The operation "delete": whether the account still exists.
    QCoro::Task<std::optional<BackendAnswer>> deleteCheck(QString username) const;
    QCoro::Task<std::optional<BackendAnswer>> logout(QString username, QString password) const;
    /// With a `limit`, a request still unanswered then is closed and raises BackendTimeoutError.
    QCoro::Task<std::optional<BackendAnswer>>
    getWServers(QString username, QString password,
                std::optional<std::chrono::milliseconds> limit = std::nullopt) const;

    /// The two operations judged by the status alone: true for 200.
    QCoro::Task<bool> notification(QString username) const;
    QCoro::Task<bool> usage(QString username, QString password, QString usage) const;

private:
    QCoro::Task<std::optional<BackendAnswer>>
    postForAnswer(FormFields fields, std::optional<std::chrono::milliseconds> limit = std::nullopt) const;

    QString m_baseUrl;
};

/// The backend requests as the application context hands them to the screens.
class BackendRepository final : public ApiRepostiory {
public:
    using ApiRepostiory::ApiRepostiory;
};

} // namespace zelvan
