#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

class AppContext;
class HomeConnection;

/// The home screen's account: the refresh of the stored account and the deletion check, the backend's
/// notice, the version check and the news count on the app bar's badge.
class HomeAccount : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the home screen's state")

public:
    HomeAccount(AppContext& context, HomeConnection& connection, QObject* parent = nullptr);

    /// Starts the account refresh and copies the stored account into the screen's fields.
    void _get();
    /// Sets whether an update is required.
    void _checkVersion();
    /// The deletion check.
    QCoro::Task<void> _checkAccount();
    /// Sets whether the backend's notice covers the screen.
    void _checkUserNotification();
    /// Counts the news for the badge.
    QCoro::Task<void> checkNews();

private:
    AppContext& m_context;
    HomeConnection& m_connection;
};

} // namespace zelvan
