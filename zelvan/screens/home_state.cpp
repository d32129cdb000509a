#include "screens/home_state.h"

#include "app/app_context.h"
#include "app/app_lifecycle.h"
#include "async/detached.h"
#include "pelmora_desktop.h"
#include "providers/state_providers.h"
#include "providers/v2ray_manager.h"
#include "screens/home_account.h"
#include "screens/home_connection.h"
#include "screens/home_public_ip.h"
#include "screens/home_traffic.h"
#include "store/settings.h"

namespace zelvan {

HomeState::HomeState(QObject* parent) : ScreenState(parent) {}

HomeState::HomeState(AppContext* context, QObject* parent) : ScreenState(context, parent) {
    makeParts();
}

HomeState::~HomeState() {
    dispose();
}

AppLifecycle* HomeState::lifecycle() const {
    return context() ? context()->lifecycle() : nullptr;
}

void HomeState::makeParts() {
    AppContext& services = *context();
    m_publicIp = new HomePublicIp(services, this);
    m_traffic = new HomeTraffic(services, this);
    m_connection = new HomeConnection(services, *m_publicIp, *m_traffic, this);
    connect(m_connection, &HomeConnection::toastRequested, this, &ScreenState::toastRequested);
    connect(m_connection, &HomeConnection::loadingOverlayRequested, this, &ScreenState::loadingOverlayRequested);
    connect(m_connection, &HomeConnection::pushRequested, this, &ScreenState::pushRequested);
    m_account = new HomeAccount(services, *m_connection, this);
    connect(m_account, &HomeAccount::toastRequested, this, &ScreenState::toastRequested);
    connect(m_account, &HomeAccount::replaceRequested, this, &ScreenState::replaceRequested);
    if (AppLifecycle* life = lifecycle())
        connect(life, &AppLifecycle::quitting, m_connection, &HomeConnection::cancelUsageTimer);
    emit partsReady();
}

void HomeState::contextReady() {
    makeParts();
    start();
}

void HomeState::start() {
    if (m_started)
        return;
    m_started = true;
    if (AppLifecycle* life = lifecycle()) {
        detached(life->init());
        life->listen();
    }
    if (StateProviders* providers = context()->providers())
        providers->userIp().watch(context()->ipServiceHttps());
    detached(m_publicIp->getisp());
    m_connection->accountNotif();
    m_account->_get();
    m_account->_checkVersion();
    detached(m_account->_checkAccount());
    m_account->_checkUserNotification();
    detached(m_account->checkNews());
}

void HomeState::dispose() {
    if (!m_started || m_disposed)
        return;
    m_disposed = true;
    // The quit ends the process without the screen's disposal: its own sequence stops and clears, and
    // commands started now would be cut off as the process ends.
    if (AppLifecycle* life = lifecycle(); life && life->quitStarted())
        return;
    // The lifecycle keeps listening at the application's level, so that the close button and the tray's
    // quit item still end the client properly while no home screen exists.
    detached(m_publicIp->getisp());
    detached(m_connection->killXray());
    detached(V2rayManager::i().vpnChannel().stopV2Ray());
    // The engine's status timer and last sample must not outlive the screen that connected it.
    if (StateProviders* providers = context()->providers())
        detached(providers->v2ray().stopV2Ray());
    Settings& settings = context()->settings();
    settings.set(keys::isConnect, false);
    settings.set(keys::isConnectWin, false);
}

} // namespace zelvan
