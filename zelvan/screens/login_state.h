#pragma once

#include "app/screen_state.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace zelvan {

class ApiRepostiory;
class DeviceIdentifier;
class UrlOpener;

/// The sign-in screen: account sign-in, guest sign-in with the device identifier, and the support link.
class LoginState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(bool deviceIdKnown READ deviceIdKnown NOTIFY deviceIdChanged)

public:
    explicit LoginState(QObject* parent = nullptr);
    /// For C++ use: call start() once the signals are connected.
    explicit LoginState(AppContext* context, QObject* parent = nullptr);

    QString username() const { return m_username; }
    void setUsername(const QString& value);
    QString password() const { return m_password; }
    void setPassword(const QString& value);
    bool passwordHidden() const { return m_passwordHidden; }
    bool deviceIdKnown() const { return m_deviceId.has_value(); }
    std::optional<QString> deviceId() const { return m_deviceId; }

    /// Starts the device-identifier lookup without waiting for it.
    void start();

    Q_INVOKABLE void login();
    Q_INVOKABLE void loginNew();
    Q_INVOKABLE void togglePasswordHidden();
    /// Opens the stored "buy" link with the system's handler.
    Q_INVOKABLE void openSupport();

    /// The tasks behind the controls, for callers that wait for them.
    QCoro::Task<void> initPlatformState();
    QCoro::Task<void> signIn();
    QCoro::Task<void> guestSignIn();

signals:
    void usernameChanged();
    void passwordChanged();
    void passwordHiddenChanged();
    void deviceIdChanged();

protected:
    void contextReady() override;

private:
    ApiRepostiory& api() const;
    void deleteAccount();

    QString m_username;
    QString m_password;
    bool m_passwordHidden = true;
    std::optional<QString> m_deviceId;
};

} // namespace zelvan
