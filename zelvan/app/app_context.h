#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

class AppLifecycle;
class BackendRepository;
class Clock;
class DeviceIdentifier;
class FrameController;
class NotificationFacility;
class ProcessExit;
class Settings;
class StaleConnection;
class StateProviders;
class TrayIcon;
class UrlOpener;
class WindowManager;

/// The services of one run of the client. None is owned here; main (or a test) owns them. `settings` is
/// required; a test may leave out the others when the code under test does not use them.
struct AppServices {
    Settings* settings = nullptr;
    BackendRepository* backend = nullptr;
    StateProviders* providers = nullptr;
    Clock* clock = nullptr;
    DeviceIdentifier* deviceIdentifier = nullptr;
    UrlOpener* urlOpener = nullptr;
    WindowManager* windowManager = nullptr;
    TrayIcon* tray = nullptr;
    NotificationFacility* notifications = nullptr;
    /// The root's frame: screens that must remove the loading overlay and wait for it use it.
    FrameController* frame = nullptr;
    /// The tray, the close button and the quit sequence; the home screen switches it on.
    AppLifecycle* lifecycle = nullptr;
    ProcessExit* processExit = nullptr;
    /// The start-up's clearing of a connected flag that a crash left on.
    StaleConnection* staleConnection = nullptr;
    /// The two public IP-information services; empty for the addresses this build was made with.
    QString ipServiceHttp = {};
    QString ipServiceHttps = {};
};

/// The one place that hands services to the screens. main creates it and gives it to the root, which
/// gives it to every screen it opens (screen_requests.h says how); a screen's state class takes what it
/// needs from it in its constructor or when its `context` property is set.
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application context is made once by main")
    Q_PROPERTY(zelvan::AppLifecycle* lifecycle READ lifecycle CONSTANT)
    Q_MOC_INCLUDE("app/app_lifecycle.h")

public:
    /// Fails with std::invalid_argument when `services` has no settings.
    explicit AppContext(AppServices services, QObject* parent = nullptr);

    Settings& settings() const { return *m_services.settings; }
    BackendRepository* backend() const { return m_services.backend; }
    /// Null once the providers are gone: work that resumes after the application's end sees that.
    StateProviders* providers() const;
    Clock* clock() const { return m_services.clock; }
    DeviceIdentifier* deviceIdentifier() const { return m_services.deviceIdentifier; }
    UrlOpener* urlOpener() const { return m_services.urlOpener; }
    WindowManager* windowManager() const { return m_services.windowManager; }
    TrayIcon* tray() const { return m_services.tray; }
    NotificationFacility* notifications() const { return m_services.notifications; }
    FrameController* frame() const { return m_services.frame; }
    AppLifecycle* lifecycle() const { return m_services.lifecycle; }
    ProcessExit* processExit() const { return m_services.processExit; }
    StaleConnection* staleConnection() const { return m_services.staleConnection; }
    QString ipServiceHttp() const;
    QString ipServiceHttps() const;

private:
    AppServices m_services;
    QPointer<StateProviders> m_providers;
};

} // namespace zelvan
