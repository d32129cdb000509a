#pragma once

#include "app/screen_state.h"

#include <QtQml/qqmlregistration.h>

namespace zelvan {

class AppLifecycle;
class HomeAccount;
class HomeConnection;
class HomePublicIp;
class HomeTraffic;

/// The home screen's state: a composition of small parts, each with one concern, that the view binds to
/// as `home.connection.…`, `home.account.…` and so on. This class only starts the screen and ends it.
class HomeState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zelvan::HomePublicIp* publicIp READ publicIp NOTIFY partsReady)
    Q_PROPERTY(zelvan::HomeConnection* connection READ connection NOTIFY partsReady)
    Q_PROPERTY(zelvan::HomeTraffic* traffic READ traffic NOTIFY partsReady)
    Q_PROPERTY(zelvan::HomeAccount* account READ account NOTIFY partsReady)
    Q_PROPERTY(zelvan::AppLifecycle* lifecycle READ lifecycle NOTIFY partsReady)
    Q_MOC_INCLUDE("app/app_lifecycle.h")
    Q_MOC_INCLUDE("screens/home_account.h")
    Q_MOC_INCLUDE("screens/home_connection.h")
    Q_MOC_INCLUDE("screens/home_public_ip.h")
    Q_MOC_INCLUDE("screens/home_traffic.h")

public:
    explicit HomeState(QObject* parent = nullptr);
    /// For C++ use: call start() once the signals are connected.
    explicit HomeState(AppContext* context, QObject* parent = nullptr);
    /// Ends the screen (dispose) when it was started.
    ~HomeState() override;

    HomePublicIp* publicIp() const { return m_publicIp; }
    HomeConnection* connection() const { return m_connection; }
    HomeTraffic* traffic() const { return m_traffic; }
    HomeAccount* account() const { return m_account; }
    AppLifecycle* lifecycle() const;

    /// Starts the screen: the window and tray set-up, the listeners, then the lookups and checks, none of
    /// them awaited.
    void start();
    /// Ends the screen; runs once, from the destructor at the latest.
    void dispose();

signals:
    void partsReady();

protected:
    void contextReady() override;

private:
    void makeParts();

    HomePublicIp* m_publicIp = nullptr;
    HomeConnection* m_connection = nullptr;
    HomeTraffic* m_traffic = nullptr;
    HomeAccount* m_account = nullptr;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace zelvan
