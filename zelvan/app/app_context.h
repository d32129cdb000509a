#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

class BackendRepository;
class Clock;
class DeviceIdentifier;
class NotificationFacility;
class Settings;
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
};

/// The one place that hands services to the screens. main creates it and gives it to the root, which
/// gives it to every screen it opens (screen_requests.h says how); a screen's state class takes what it
/// needs from it in its constructor or when its `context` property is set.
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application context is made once by main")

public:
    /// Fails with std::invalid_argument when `services` has no settings.
    explicit AppContext(AppServices services, QObject* parent = nullptr);

    Settings& settings() const { return *m_services.settings; }
    BackendRepository* backend() const { return m_services.backend; }
    StateProviders* providers() const { return m_services.providers; }
    Clock* clock() const { return m_services.clock; }
    DeviceIdentifier* deviceIdentifier() const { return m_services.deviceIdentifier; }
    UrlOpener* urlOpener() const { return m_services.urlOpener; }
    WindowManager* windowManager() const { return m_services.windowManager; }
    TrayIcon* tray() const { return m_services.tray; }
    NotificationFacility* notifications() const { return m_services.notifications; }

private:
    AppServices m_services;
};

} // namespace zelvan
