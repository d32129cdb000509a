#pragma once

#include "app/toast_style.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

class AccountFacts;
class AppContext;
class HomeConnection;

/// The home screen's account: the refresh of the stored account and the deletion check, the backend's
/// notice, the version check, the news count on the app bar's badge and signing out.
class HomeAccount : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the home screen's state")
    Q_PROPERTY(QString accountUsername READ accountUsername NOTIFY accountChanged)
    Q_PROPERTY(QString planName READ planName NOTIFY accountChanged)
    Q_PROPERTY(bool accountActive READ accountActive NOTIFY accountChanged)
    Q_PROPERTY(QString subscriptionText READ subscriptionText NOTIFY accountChanged)
    Q_PROPERTY(bool highlightSubscription READ highlightSubscription NOTIFY accountChanged)
    Q_PROPERTY(bool showUserNotice READ showUserNotice NOTIFY showUserNoticeChanged)
    Q_PROPERTY(bool updateRequired READ updateRequired NOTIFY updateRequiredChanged)
    Q_PROPERTY(bool forcedUpdate READ forcedUpdate NOTIFY forcedUpdateChanged)
    Q_PROPERTY(bool showUpdateOffer READ showUpdateOffer NOTIFY showUpdateOfferChanged)
    Q_PROPERTY(int newsCount READ newsCount NOTIFY newsCountChanged)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)
    Q_PROPERTY(zelvan::AccountFacts* facts READ facts CONSTANT)
    Q_MOC_INCLUDE("screens/account_facts.h")

public:
    /// The client's own version, compared as text with the backend's version texts.
    static inline const QString kClientVersion = QStringLiteral("4.0");

    HomeAccount(AppContext& context, HomeConnection& connection, QObject* parent = nullptr);

    QString accountUsername() const { return m_accountUsername; }
    QString accountPassword() const { return m_accountPassword; }
    QString planName() const { return m_planName; }
    bool accountActive() const { return m_accountActive; }
    QString subscriptionText() const { return m_subscriptionText; }
    bool highlightSubscription() const { return m_highlightSubscription; }
    bool showUserNotice() const { return m_showUserNotice; }
    bool updateRequired() const { return m_updateRequired; }
    /// The update overlay that cannot be closed: an update is required, the service marks it as a must
    /// ("sure") and its version differs from ours. The last two are read afresh from the store.
    bool forcedUpdate() const;
    bool showUpdateOffer() const { return m_showUpdateOffer; }
    int newsCount() const { return m_newsCount; }
    /// A sign-out request is under way: a second one is not sent until it has been answered.
    bool signingOut() const { return m_signingOut; }
    AccountFacts* facts() const { return m_facts; }

    /// Starts the account refresh and copies the stored account into the screen's fields.
    void _get();
    /// The account refresh ("data"); stores the answer only while the same account is still signed in.
    QCoro::Task<void> checkAccount();
    /// Sets whether an update is required.
    void _checkVersion();
    /// The deletion check.
    QCoro::Task<void> _checkAccount();
    /// Sets whether the backend's notice covers the screen.
    void _checkUserNotification();
    /// Counts the news for the badge.
    QCoro::Task<void> checkNews();
    /// Asks the backend never to show the current notice to this user again.
    QCoro::Task<void> notification();
    /// The sign-out request and, when the backend accepts it, the local sign-out.
    QCoro::Task<void> logout();

    /// The notice's buttons.
    Q_INVOKABLE void openNoticeLink();
    Q_INVOKABLE void neverShowNotice();
    Q_INVOKABLE void closeNotice();
    /// The drawer's version item: a toast when we are current, else the update offer.
    Q_INVOKABLE void checkForUpdate();
    Q_INVOKABLE void dismissUpdateOffer();
    /// The sign-out confirmation's "بله".
    Q_INVOKABLE void confirmLogout();
    /// The drawer's close confirmation's "بله": the application's quit sequence.
    Q_INVOKABLE void quitApplication();
    /// Hands a stored link ("linkWin", "buy", "support", …) to the URL opener.
    Q_INVOKABLE void openStoredLink(const QString& key);

signals:
    void accountChanged();
    void showUserNoticeChanged();
    void updateRequiredChanged();
    void forcedUpdateChanged();
    void showUpdateOfferChanged();
    void newsCountChanged();
    void signingOutChanged();
    /// The sign-out went through: the confirmation closes.
    void signedOut();
    /// Requests to the frame, re-emitted by the home screen's state.
    void toastRequested(zelvan::ToastStyle style, const QString& text);
    void replaceRequested(const QString& screenName);

private:
    void setShowUserNotice(bool shown);
    void setSigningOut(bool running);
    void setPlanLine(const QString& plan);

    AppContext& m_context;
    HomeConnection& m_connection;
    QString m_accountUsername;
    QString m_accountPassword;
    QString m_planName;
    bool m_accountActive = false;
    QString m_subscriptionText;
    bool m_highlightSubscription = true;
    bool m_showUserNotice = false;
    AccountFacts* m_facts;
    bool m_updateRequired = false;
    bool m_showUpdateOffer = false;
    int m_newsCount = 0;
    bool m_signingOut = false;
};

} // namespace zelvan
