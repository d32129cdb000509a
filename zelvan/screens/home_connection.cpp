/*
 * Drives the home screen's connect button and account banner. It checks the stored account,
 * measures the chosen server's delay, starts or stops the engine, reports traffic on a timer and
 * clears the proxy. The stored isConnectWin flag is the connection's visible state: it is set
 * after a start succeeds and cleared by each stop path. Changes to the connection and account
 * flags, and provider status changes, restart a zero-interval single-shot timer that runs
 * accountNotif. accountNotif recolours the banner and forces a stop when the account is unusable,
 * and m_forcedStopMade with m_connectedSinceForcedStop keeps that stop from repeating until a new
 * connection is shown.
 */
#include "screens/home_connection.h"

#include "app/app_context.h"
#include "app/stale_connection.h"
#include "async/detached.h"
#include "helpers/connection_document.h"
#include "helpers/xray_killer.h"
#include "pelmora_desktop.h"
#include "platform/share_link_checker.h"
#include "providers/state_providers.h"
#include "providers/v2ray_manager.h"
#include "repositories/api_repository.h"
#include "screens/home_public_ip.h"
#include "screens/home_traffic.h"
#include "store/settings.h"
#include "store/vpn_class.h"

#include <QCoroTimer>
#include <QDebug>
#include <QPointer>
#include <QTextStream>
#include <exception>
#include <stdexcept>

namespace zelvan {

namespace {

const QString kServerListScreen = QStringLiteral("ServerLocation");
const QString kUnknown = QStringLiteral("نامشخص");
const QString kFailedServer = QStringLiteral("سرور متصل نشد لطفا سرور دیگری انتخاب کنید");

// False without providers, so callers treat a run without providers as disconnected.
bool isConnected(const StateProviders* providers) {
    return providers && providers->status().state() == ConnectionState::connected;
}

} // namespace

HomeConnection::HomeConnection(AppContext& context, HomePublicIp& publicIp, HomeTraffic& traffic, QObject* parent)
    : QObject(parent), m_context(context), m_publicIp(publicIp), m_traffic(traffic) {
    connect(&m_context.settings(), &Settings::changed, this, [this](const QString& key) {
        if (key == QLatin1String(keys::isConnectWin.name)) {
            // A connected look after a forced stop re-arms the next forced stop in accountNotif.
            if (connectedLook())
                m_connectedSinceForcedStop = true;
            emit connectedLookChanged();
        }
        if (key == QLatin1String(keys::days.name))
            emit accountTextChanged();
        if (key == QLatin1String(kChosenServerKey.data(), qsizetype(kChosenServerKey.size())))
            emit serverChanged();
        if (key == QLatin1String(keys::isConnectWin.name) || key == QLatin1String(keys::isActive.name) ||
            key == QLatin1String(keys::isDay.name) || key == QLatin1String(keys::isGB.name))
            m_accountCheck.start();
    });
    // The account is judged once its stores have all landed, as a rebuild would at the next frame: an
    // answer stores its flags one by one, and the states in between must not stop the connection.
    m_accountCheck.setSingleShot(true);
    // start() on a running timer restarts it, so several flag stores in one pass give a single
    // accountNotif call.
    m_accountCheck.setInterval(0);
    connect(&m_accountCheck, &QTimer::timeout, this, &HomeConnection::accountNotif);
    if (StaleConnection* stale = m_context.staleConnection())
        connect(stale, &StaleConnection::flagIsStaleChanged, this, &HomeConnection::connectedLookChanged);
    if (StateProviders* providers = m_context.providers()) {
        // qOverload picks the no-argument start, so the timer keeps its zero interval.
        connect(providers, &StateProviders::statusChanged, &m_accountCheck, qOverload<>(&QTimer::start));
        connect(providers, &StateProviders::lastPingChanged, this, &HomeConnection::lastPingChanged);
    }
}

QString HomeConnection::serverName() const {
    const std::optional<VPNClass> server = m_context.settings().vpnClass();
    return server ? QString::fromStdString(server->name) : kUnknown;
}

QString HomeConnection::storedDays() const {
    return m_context.settings().text(keys::days);
}

QString HomeConnection::serverLocations() const {
    const std::optional<VPNClass> server = m_context.settings().vpnClass();
    return server ? QString::fromStdString(server->locations) : kUnknown;
}

// A server without an image falls back to the backend's server_none.png. Without a backend the
// image is empty.
QString HomeConnection::serverImage() const {
    const std::optional<VPNClass> server = m_context.settings().vpnClass();
    if (server && !server->src.empty())
        return QString::fromStdString(server->src);
    const BackendRepository* backend = m_context.backend();
    return backend ? backend->baseUrl() + QStringLiteral("/server_none.png") : QString();
}

// Days decide first: isDay false gives red whatever the rest. Days left but no volume gives
// orange. Only with both left does isActive choose blue or red, so (true, false, false) gives
// orange.
QString HomeConnection::accountColorFor(bool isDay, bool isGB, bool isActive) {
    const QString blue = QStringLiteral("#1565C0");
    const QString red = QStringLiteral("#E62727");
    const QString orange = QStringLiteral("#E27A24");
    if (!isDay)
        return red;
    if (!isGB)
        return orange;
    return isActive ? blue : red;
}

void HomeConnection::testDelay() {
    detached(testDelayTask());
}

QCoro::Task<void> HomeConnection::testDelayTask() {
    const std::optional<VPNClass> server = m_context.settings().vpnClass();
    QString link;
    try {
        if (!server)
            throw std::runtime_error("no server is chosen");
        link = QString::fromStdString(server->link);
        checkShareLink(link);
    } catch (const std::exception& error) {
        // A server that cannot be tested keeps the shown delay; the user sees no message.
        qDebug().noquote() << "delay test not run:" << error.what();
        // The overlay is raised and lowered at once, so it ends closed.
        emit loadingOverlayRequested(true);
        emit loadingOverlayRequested(false);
        co_return;
    }
    co_await measureLastPing(link, QStringLiteral("ping"));
}

QCoro::Task<bool> HomeConnection::measureLastPing(QString link, QString logLabel) {
    StateProviders* providers = m_context.providers();
    if (!providers)
        co_return false;
    emit loadingOverlayRequested(true);
    QPointer<HomeConnection> alive(this);
    // -1 stands for a failed test and survives halvedDelay as -1.
    qint64 result = -1;
    try {
        // A throw keeps the previous lastPing. Only a completed test, even one reporting failure,
        // replaces it.
        result = co_await providers->v2ray().getServerDelay(link, kDelayLimit);
    } catch (const std::exception& error) {
        if (!alive)
            co_return false;
        qDebug().noquote() << "delay tester not started:" << error.what();
        emit loadingOverlayRequested(false);
        co_return false;
    }
    if (!alive)
        co_return false;
    providers->setLastPing(halvedDelay(result));
    qDebug().noquote() << QStringLiteral("%1 : %2 ms").arg(logLabel).arg(providers->lastPing());
    emit loadingOverlayRequested(false);
    co_return true;
}

int HomeConnection::lastPing() const {
    return m_context.providers() ? m_context.providers()->lastPing() : 0;
}

void HomeConnection::openServerList() {
    if (isConnected(m_context.providers())) {
        emit toastRequested(ToastStyle::error, QStringLiteral("برای تغییر سرور ابتدا اتصال را قطع کنید"));
        return;
    }
    emit collapseSheetRequested();
    emit pushRequested(kServerListScreen);
}

QString HomeConnection::abbreviateIP(const QString& address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return address;
    return parts[0] + QStringLiteral(".**.**.") + parts[3];
}

HomeConnection::~HomeConnection() = default;

bool HomeConnection::connectedLook() const {
    const StaleConnection* stale = m_context.staleConnection();
    // The stored flag shows as connected only while the stale-connection watcher, if there is one,
    // does not mark it stale.
    return m_context.settings().flag(keys::isConnectWin) && !(stale && stale->flagIsStale());
}

int HomeConnection::halvedDelay(qint64 testerResult) {
    // Integer halving: 301 gives 150, and any negative result becomes -1.
    return testerResult < 0 ? -1 : static_cast<int>(testerResult / 2);
}

void HomeConnection::press() {
    detached(pressTask());
}

QCoro::Task<void> HomeConnection::pressTask() {
    Settings& settings = m_context.settings();
    StateProviders* providers = m_context.providers();
    // The first failing check ends the press with its toast: status not "active", days "0" or
    // empty, or no volume left. Only after these does a live connection turn the press into a
    // disconnect.
    if (settings.text(keys::status) != QStringLiteral("active")) {
        emit toastRequested(ToastStyle::error, QStringLiteral("حساب کاربری شما مسدود میباشد"));
        co_return;
    }
    const QString days = settings.text(keys::days);
    if (days == QStringLiteral("0") || days.isEmpty()) {
        emit toastRequested(ToastStyle::info, QStringLiteral("اشتراک شما به پایان رسیده است"));
        co_return;
    }
    if (!settings.flag(keys::isGB)) {
        emit toastRequested(ToastStyle::info, QStringLiteral("حجم اشتراک شما به اتمام رسیده است"));
        co_return;
    }
    if (isConnected(providers)) {
        detached(disconnectWindows());
        co_return;
    }
    const std::optional<VPNClass> server = settings.vpnClass();
    if (!server) {
        emit toastRequested(ToastStyle::info, QStringLiteral("برای اتصال یکی از سرورها رو انتخاب کنید"));
        emit pushRequested(kServerListScreen);
        co_return;
    }
    if (!providers)
        co_return;
    qDebug().noquote() << "connect";
    QPointer<HomeConnection> alive(this);
    // False means no test completed, because there were no providers or the tester threw. The
    // press then ends without a message.
    const bool measured =
        co_await measureLastPing(QString::fromStdString(server->link), QStringLiteral("ping connect"));
    if (!alive || !measured)
        co_return;
    // A completed test of -1 means the server did not answer, and the user is sent to pick
    // another.
    if (providers->lastPing() < 0) {
        emit toastRequested(ToastStyle::error, kFailedServer);
        emit collapseSheetRequested();
        emit pushRequested(kServerListScreen);
        co_return;
    }
    detached(connectedWindows(*server));
}

QCoro::Task<void> HomeConnection::connectedWindows(VPNClass server) {
    StateProviders* providers = m_context.providers();
    if (!providers)
        co_return;
    QString document;
    try {
        // A link the document cannot be built from ends the start with only a log line.
        // isConnectWin is not touched.
        document = connectionDocument(QString::fromStdString(server.link));
    } catch (const std::exception& error) {
        qDebug().noquote() << "connection document not built:" << error.what();
        co_return;
    }
    QPointer<HomeConnection> alive(this);
    // Re-arms the forced stop in accountNotif for this new connection before the engine starts.
    m_connectedSinceForcedStop = true;
    bool started = true;
    try {
        co_await providers->v2ray().startV2Ray(document);
    } catch (const EngineStartCancelled&) {
        // A stop or another start took over while this one was under way; it owns the flag and the toasts.
        co_return;
    } catch (const std::exception& error) {
        qDebug().noquote() << "core not started:" << error.what();
        started = false;
    }
    if (!alive)
        co_return;
    if (!started) {
        // The connected look would promise a connection that does not exist.
        cancelUsageTimer();
        m_context.settings().set(keys::isConnectWin, false);
        emit toastRequested(ToastStyle::error, kFailedServer);
        co_return;
    }
    startUsageTimer();
    m_context.settings().set(keys::isConnectWin, true);
    // The public IP is read again once the connection is up.
    detached(m_publicIp.getisp());
}

void HomeConnection::startUsageTimer() {
    cancelUsageTimer();
    m_traffic.takeUnreportedMegabytes(); // traffic of an earlier connection is not this one's
    m_usageTimer = std::make_unique<QTimer>();
    m_usageTimer->setInterval(kUsagePeriod);
    connect(m_usageTimer.get(), &QTimer::timeout, this, [this] { detached(reportUsage()); });
    m_usageTimer->start();
}

QCoro::Task<void> HomeConnection::reportUsage() {
    // Takes the megabytes counted since the last take and sends them as text such as "12 MB". A
    // failed send is only logged.
    const QString usage = QStringLiteral("%1 MB").arg(m_traffic.takeUnreportedMegabytes());
    QTextStream(stdout) << usage << Qt::endl;
    BackendRepository* backend = m_context.backend();
    if (!backend)
        co_return;
    const Settings& settings = m_context.settings();
    try {
        co_await backend->usage(settings.text(keys::username), settings.text(keys::password), usage);
    } catch (const std::exception& error) {
        qDebug().noquote() << "usage report failed:" << error.what();
    }
}

QCoro::Task<void> HomeConnection::disconnectWindows() {
    emit loadingOverlayRequested(true);
    QPointer<HomeConnection> alive(this);
    // Without providers the stop is skipped, but the flag, the IP refresh and the proxy clearing
    // still run.
    if (StateProviders* providers = m_context.providers())
        co_await providers->v2ray().stopV2Ray();
    if (!alive)
        co_return;
    m_context.settings().set(keys::isConnectWin, false);
    detached(m_publicIp.getisp());
    co_await killXray();
    if (!alive)
        co_return;
    // The overlay stays up for one more second after the proxy is cleared.
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(1000);
    co_await pause;
    if (alive)
        emit loadingOverlayRequested(false);
}

void HomeConnection::cancelUsageTimer() {
    m_usageTimer.reset();
}

// Returns a task instead of being a coroutine itself. Without providers it hands back one that
// finishes at once.
QCoro::Task<void> HomeConnection::killXray() {
    cancelUsageTimer();
    // Without the providers the run is ending: the quit has stopped and cleared, and nothing may start a
    // program any more.
    StateProviders* providers = m_context.providers();
    if (!providers)
        return []() -> QCoro::Task<void> {
            co_return;
        }();
    // The quit waits for it through the proxy queue, in which its clearing takes its place now.
    return endCoreAndClearProxy(providers->engineSettings());
}

void HomeConnection::accountNotif() {
    const Settings& settings = m_context.settings();
    QString text;
    bool usable = false;
    // The first failing flag picks the text: not active, then no days, then no volume.
    if (!settings.flag(keys::isActive))
        text = QStringLiteral("حساب کاربری شما مسدود میباشد");
    else if (!settings.flag(keys::isDay))
        text = QStringLiteral("زمان اکانت شما به پایان رسیده");
    else if (settings.flag(keys::isGB)) {
        text = QStringLiteral("حساب کاربری شما فعال است");
        usable = true;
    } else
        text = QStringLiteral("حجم شما به اتمام رسیده");
    const QString color =
        accountColorFor(settings.flag(keys::isDay), settings.flag(keys::isGB), settings.flag(keys::isActive));
    // Emits only when the text or colour differ, but the forced stop below is judged on every
    // call.
    if (text != m_accountText || color != m_accountColor) {
        m_accountText = text;
        m_accountColor = color;
        emit accountTextChanged();
    }
    if (usable) {
        m_forcedStopMade = false;
        return;
    }
    // Skips the stop while one is running. After a forced stop it also skips until a connected
    // look has set m_connectedSinceForcedStop, and a usable account resets m_forcedStopMade above.
    if (m_stopping || (m_forcedStopMade && !m_connectedSinceForcedStop))
        return;
    stopVpn();
}

void HomeConnection::stopVpn() {
    // Set before the store writes below, so the check those writes schedule returns without
    // stopping again.
    m_stopping = true;
    m_forcedStopMade = true;
    m_connectedSinceForcedStop = false;
    detached(m_publicIp.getisp());
    detached(killXray());
    // Every stop is started without waiting, and both connection flags are cleared before any stop
    // has finished.
    detached(V2rayManager::i().vpnChannel().stopV2Ray());
    if (StateProviders* providers = m_context.providers())
        detached(providers->v2ray().stopV2Ray());
    Settings& settings = m_context.settings();
    settings.set(keys::isConnect, false);
    settings.set(keys::isConnectWin, false);
    m_stopping = false;
}

} // namespace zelvan
