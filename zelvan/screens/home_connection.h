#pragma once

#include "app/toast_style.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

namespace zelvan {

class AppContext;
class HomePublicIp;
class HomeTraffic;
struct VPNClass;

/// The home screen's connection: the connect press with its guards, connecting and disconnecting, the
/// usage report timer, the forced stop on an unusable account, and killXray, the client's own ending of
/// the core that sign-out, quitting and the screen's end use too.
class HomeConnection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the home screen's state")
    Q_PROPERTY(bool connectedLook READ connectedLook NOTIFY connectedLookChanged)
    Q_PROPERTY(QString accountText READ accountText NOTIFY accountTextChanged)
    Q_PROPERTY(QString storedDays READ storedDays NOTIFY accountTextChanged)
    Q_PROPERTY(QString accountColor READ accountColor NOTIFY accountTextChanged)
    Q_PROPERTY(QString serverName READ serverName NOTIFY serverChanged)
    Q_PROPERTY(QString serverLocations READ serverLocations NOTIFY serverChanged)
    Q_PROPERTY(QString serverImage READ serverImage NOTIFY serverChanged)
    Q_PROPERTY(int lastPing READ lastPing NOTIFY lastPingChanged)

public:
    /// How long a delay test may take before its tester is ended.
    static constexpr std::chrono::milliseconds kDelayLimit{5000};
    /// The usage report's period.
    static constexpr std::chrono::milliseconds kUsagePeriod{60000};

    HomeConnection(AppContext& context, HomePublicIp& publicIp, HomeTraffic& traffic, QObject* parent = nullptr);
    ~HomeConnection() override;

    /// The stored "isConnectWin": the button and the pill follow it, except while the start-up clears a flag
    /// that a crash left on.
    bool connectedLook() const;
    /// The account line's text, recomputed when the status or the account flags change.
    QString accountText() const { return m_accountText; }

    /// The stored "days" the account bar shows.
    QString storedDays() const;
    /// The account bar's colour for the stored flags, recomputed with the account line.
    QString accountColor() const { return m_accountColor; }
    /// The colour table of the account bar as "#RRGGBB" (a flag never stored counts as false).
    static QString accountColorFor(bool isDay, bool isGB, bool isActive);

    /// The chosen server's name, or the placeholder's "نامشخص" while none is stored.
    QString serverName() const;
    QString serverLocations() const;
    /// The address of the chosen server's image; the backend's "/server_none.png" when it has none.
    QString serverImage() const;
    /// The last measured delay the sheet shows.
    int lastPing() const;

    /// The server-list bar's click: refused with a toast while connected.
    Q_INVOKABLE void openServerList();
    /// The public address with its middle parts hidden ("1.**.**.4"); texts of fewer than four parts
    /// stay as they are.
    Q_INVOKABLE static QString abbreviateIP(const QString& address);

    /// The sheet's delay-test button: measures the chosen server and shows the halved delay.
    Q_INVOKABLE void testDelay();
    QCoro::Task<void> testDelayTask();

    /// The connect button's press; nobody waits for it.
    Q_INVOKABLE void press();
    QCoro::Task<void> pressTask();
    /// Starts the connection to `server`; completes once the core runs or could not be started.
    QCoro::Task<void> connectedWindows(VPNClass server);
    /// Ends the connection; the overlay is removed at the end whatever failed.
    QCoro::Task<void> disconnectWindows();

    /// Cancels the usage timer when one runs, ends the core by its image name ("taskkill") and clears the
    /// Windows proxy, where the providers' engine settings say; completes after the last clearing command.
    /// Once the providers are gone (the application is ending) it only cancels the timer.
    QCoro::Task<void> killXray();

    /// Whether a usage timer runs (at most one does).
    bool usageTimerRunning() const { return m_usageTimer != nullptr; }
    void cancelUsageTimer();
    /// One usage report: the traffic since the previous report, as "n MB".
    QCoro::Task<void> reportUsage();

    /// Recomputes the account line and makes the forced stop when the account is unusable.
    void accountNotif();
    /// Starts the forced stop's steps and returns at once.
    void stopVpn();

    /// The half of a tester result that the client shows; -1 stays -1.
    static int halvedDelay(qint64 testerResult);

signals:
    void connectedLookChanged();
    void accountTextChanged();
    void serverChanged();
    void lastPingChanged();
    void toastRequested(zelvan::ToastStyle style, const QString& text);
    void loadingOverlayRequested(bool shown);
    void pushRequested(const QString& screenName);
    /// The bottom sheet should move to its collapsed position.
    void collapseSheetRequested();

private:
    /// Measures `link` under the loading overlay and stores the halved delay as the last one; false when
    /// the tester could not be started (the delay stays as it was).
    QCoro::Task<bool> measureLastPing(QString link, QString logLabel);
    void startUsageTimer();
    AppContext& m_context;
    HomePublicIp& m_publicIp;
    HomeTraffic& m_traffic;
    std::unique_ptr<QTimer> m_usageTimer;
    QTimer m_accountCheck;
    QString m_accountText;
    QString m_accountColor;
    bool m_forcedStopMade = false;
    bool m_connectedSinceForcedStop = false;
    bool m_stopping = false;
};

} // namespace zelvan
