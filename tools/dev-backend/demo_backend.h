#pragma once

#include "http_server.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>

namespace devbackend {

class AwkwardListeners;

/// The service backend as the local stand-in plays it: a few demo accounts, guest accounts made on
/// request, a server list whose links point at loopback, news, questions, images and the two
/// IP-information answers. State lives in memory for the life of the process.
class DemoBackend {
public:
    /// `baseUrl` is the stand-in's own address; image links and server links point at it.
    explicit DemoBackend(QString baseUrl);
    ~DemoBackend();

    HttpResponse handle(const HttpRequest& request);

    struct Account {
        QString username;
        QString password;
        /// The word that "details", "data" and "getWServers" answer: "success", "EndGB", "EndDay", "suspended".
        QString state = QStringLiteral("success");
        QString plan = QStringLiteral("Pro");
        QString subscription;
        QString fullGb;
        QString endDate;
        int daysLeft = 0;
        qint64 usageMb = 0;
        /// True while the account is signed in; a second "login" then answers "duplicate".
        bool signedIn = false;
        /// The service removes the account once it has signed in: the deletion check then answers "false".
        bool removedAfterSignIn = false;
        /// The account's client must update before it can be used.
        bool forcedUpdate = false;
    };

private:
    HttpResponse handlePost(const HttpRequest& request);
    HttpResponse handleGet(const HttpRequest& request) const;

    nlohmann::ordered_json login(const QString& username, const QString& password);
    nlohmann::ordered_json guestLogin(const QString& deviceId);
    nlohmann::ordered_json details(const QString& username, const QString& password) const;
    nlohmann::ordered_json servers(const QString& username, const QString& password) const;
    nlohmann::ordered_json logout(const QString& username, const QString& password);

    Account* find(const QString& username, const QString& password);
    const Account* find(const QString& username, const QString& password) const;
    nlohmann::ordered_json usersObject(const Account& account) const;
    nlohmann::ordered_json serverList() const;

    QString m_baseUrl;
    QHash<QString, Account> m_accounts;
    /// Device identifier → guest user name; a device signs in to its earlier guest account again.
    QHash<QString, QString> m_guestsByDevice;
    /// Users who asked not to see the current notice again.
    QSet<QString> m_noticeDismissed;
    QHash<QString, QByteArray> m_images;
    std::unique_ptr<AwkwardListeners> m_listeners;
};

} // namespace devbackend
