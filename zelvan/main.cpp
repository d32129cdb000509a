// The client's entry point: the start-up in its fixed order, then the interface runs on its own.
#include "app/app_context.h"
#include "app/app_lifecycle.h"
#include "app/frame_controller.h"
#include "app/stale_connection.h"
#include "app/window_preparation.h"
#include "async/detached.h"
#include "async/uncaught_errors.h"
#include "platform/application_icon.h"
#include "platform/clock.h"
#include "platform/desktop_url_opener.h"
#include "platform/device_identifier.h"
#include "platform/notification_facility.h"
#include "platform/process_exit.h"
#include "platform/quick_window_manager.h"
#include "platform/session_end.h"
#include "platform/system_tray_icon.h"
#include "providers/state_providers.h"
#include "repositories/api_repository.h"
#include "store/pref.h"
#include "ui/interface_font.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>
#include <utility>

Q_IMPORT_QML_PLUGIN(ZelvanPlugin)
Q_IMPORT_QML_PLUGIN(Zelvan_ClientPlugin)

Q_LOGGING_CATEGORY(lcStartup, "zelvan.startup")

namespace {

using namespace zelvan;

/// Everything that lives as long as the interface.
struct Client {
    SystemClock clock;
    SystemDeviceIdentifier deviceIdentifier;
    DesktopUrlOpener urlOpener;
    SilentNotificationFacility notifications;
    QuickWindowManager windowManager;
    ApplicationExit processExit;
    SessionEndWatcher sessionEnd;
    BackendRepository backend;
    std::unique_ptr<SystemTrayIcon> tray;
    std::unique_ptr<AppLifecycle> lifecycle;
    std::unique_ptr<StateProviders> providers;
    std::unique_ptr<StaleConnection> staleConnection;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<FrameController> frame;
    std::unique_ptr<QQmlApplicationEngine> engine;
};

void reportFirstFrames(QQuickWindow* window, FrameController* frame) {
    // The start-up benchmark waits for these lines. Frames are swapped on the render thread, so more than
    // one queued call may arrive before the first one runs.
    auto reported = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [reported] {
        if (std::exchange(*reported, true))
            return;
        qCInfo(lcStartup) << "first frame shown";
    });
    auto homeAsked = std::make_shared<bool>(false);
    QObject::connect(frame, &FrameController::replaceScreen, window, [homeAsked](const QString& screen) {
        if (screen != QLatin1String("HomeScreen") || std::exchange(*homeAsked, true))
            return;
        qCInfo(lcStartup) << "home screen asked for";
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [homeAsked, shown = false]() mutable {
        if (!*homeAsked || std::exchange(shown, true))
            return;
        qCInfo(lcStartup) << "home screen shown";
    });
}

/// Runs `task` to its end once the event loop has returned, its events going on meanwhile. A failure is
/// printed: the process is ending anyway.
void finishAfterLoop(QCoro::Task<void> task) {
    bool done = false;
    [](QCoro::Task<void> running, bool& finished) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (...) {
            std::fprintf(stderr, "zelvan: %s\n", qPrintable(describeError(std::current_exception())));
        }
        finished = true;
    }(std::move(task), done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QCoro::Task<void> startUp(Client& client) {
    co_await initializeNotification(client.notifications);

    // A second copy of the client fails here: the running one holds the store's files locked.
    co_await Pref::initializeStore();
    const bool signedIn = Pref::isLogin();

    co_await client.windowManager.ensureInitialized();
    detached(prepareWindow(client.windowManager));

    AppServices services;
    // The application-wide provider scope: it lives as long as the root, and its end stops the engine.
    client.providers = std::make_unique<StateProviders>();
    client.frame = std::make_unique<FrameController>(signedIn);
    client.tray = std::make_unique<SystemTrayIcon>(applicationIcon());
    client.lifecycle = std::make_unique<AppLifecycle>(&client.windowManager, client.tray.get(), client.frame.get(),
                                                      &client.processExit, client.providers->engineSettings());
    client.lifecycle->setProviders(client.providers.get());
    // Before any screen exists that could connect, whichever screen the start goes to.
    client.staleConnection = std::make_unique<StaleConnection>(*Pref::settings(), *client.providers);
    client.staleConnection->clearAtStartUp();
    services.settings = Pref::settings();
    services.backend = &client.backend;
    services.providers = client.providers.get();
    services.clock = &client.clock;
    services.deviceIdentifier = &client.deviceIdentifier;
    services.urlOpener = &client.urlOpener;
    services.windowManager = &client.windowManager;
    services.notifications = &client.notifications;
    services.tray = client.tray.get();
    services.frame = client.frame.get();
    services.lifecycle = client.lifecycle.get();
    services.processExit = &client.processExit;
    services.staleConnection = client.staleConnection.get();
    client.context = std::make_unique<AppContext>(services);

    client.engine = std::make_unique<QQmlApplicationEngine>();
    client.engine->setInitialProperties({{QStringLiteral("context"), QVariant::fromValue(client.context.get())},
                                         {QStringLiteral("frame"), QVariant::fromValue(client.frame.get())}});
    // Qt 6.4 has no loadFromModule yet: the module's files sit under its resource prefix.
    client.engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    client.engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Zelvan/MyApp.qml")));
    const auto roots = client.engine->rootObjects();
    auto* window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!window)
        throw std::runtime_error("The interface could not be started");
    reportFirstFrames(window, client.frame.get());
    client.windowManager.setWindow(window);
}

} // namespace

int main(int argc, char** argv) {
    // One small window of flat shapes and text: the software scene graph draws it without loading an
    // OpenGL or Direct3D stack, which takes most of the start-up time and the memory where only a software
    // rasteriser exists (virtual machines, remote desktops). QT_QUICK_BACKEND set to anything (e.g. "rhi")
    // chooses Qt's default instead. Shader effects need that default.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelvan"));
    QApplication::setQuitOnLastWindowClosed(true);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    installInterfaceFont();
    QApplication::setWindowIcon(applicationIcon());

    Client client;
    // The end of the user's session stops the connection and clears the proxy before the handler returns:
    // Windows ends the process once it has. One that comes before the start-up has made the lifecycle has
    // nothing to stop.
    const auto endSession = [&client] {
        if (client.lifecycle)
            client.lifecycle->endSessionNow();
        else
            QCoreApplication::exit(0);
    };
    QObject::connect(&client.sessionEnd, &SessionEndWatcher::ending, &app, endSession);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, endSession);
    bool failed = false;
    [](Client& c, bool& failure) -> QCoro::Task<void> {
        try {
            co_await startUp(c);
        } catch (...) {
            // A failed start-up step ends the program with its error; nothing later runs.
            std::fprintf(stderr, "zelvan: %s\n", qPrintable(describeError(std::current_exception())));
            failure = true;
            QCoreApplication::exit(1);
        }
    }(client, failed);
    if (failed)
        return 1;
    const int status = QApplication::exec();
    // The screens go first, so that none moves on while the process is ending, then the services they used.
    // After the quit sequence nothing here starts a program: the screens' disposal is left to the sequence,
    // and the engine is closed. Work still in flight finds its screen or its services gone when it resumes.
    client.engine.reset();
    // A loop that ended without the quit sequence may leave a proxy request under way, such as the start-up's
    // clearing when the window is closed before a home screen intercepts the close.
    if (client.lifecycle)
        finishAfterLoop(client.lifecycle->afterEventLoop());
    client.lifecycle.reset();
    client.staleConnection.reset();
    client.providers.reset();
    // The last settings writes reach the files while the event loop can still deliver their follow-ups.
    finishAfterLoop(Pref::closeStore());
    return status;
}
