#pragma once

#include "engine_settings.h"
#include "platform/tray_icon.h"
#include "platform/window_manager.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

class PelmoraDesktop;

namespace zelvan {

class FrameController;
class ProcessExit;
class StateProviders;

/// The application's lifecycle: the window's title and close button, the tray menu, and the quit
/// sequence. It lives as long as the application; the first home screen switches it on, and from then on
/// it keeps listening, also while no home screen exists (after a sign-out), so that the close button and
/// the tray's quit item always end the client properly.
class AppLifecycle : public QObject, public WindowListener, public TrayListener {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The lifecycle is made once by main")
    Q_PROPERTY(bool closeDialogShown READ closeDialogShown NOTIFY closeDialogShownChanged)

public:
    struct Timings {
        /// Each of the quit sequence's two waits.
        std::chrono::milliseconds step{1000};
        /// How long the quit sequence waits in all for its commands before the process ends anyway.
        std::chrono::milliseconds limit{10000};
    };

    /// The window manager, tray, frame and process exit may be null in tests that do not use them.
    AppLifecycle(WindowManager* windowManager, TrayIcon* tray, FrameController* frame, ProcessExit* processExit,
                 EngineSettings engineSettings, QObject* parent = nullptr);
    ~AppLifecycle() override;

    void setTimings(Timings timings) { m_timings = timings; }
    /// The providers whose engine the quit sequence stops first; main sets them, tests may leave them out.
    void setProviders(StateProviders* providers);

    /// Turns close interception on, sets the title "Zelvan" and the tray menu, each after the other.
    QCoro::Task<void> init();
    /// Starts listening to the tray and the window (again); safe to call more than once.
    void listen();

    /// The three items of the tray menu, in order.
    static QList<TrayMenuItem> trayMenu();

    /// The quit sequence: stops the client's own connection (a core still starting included) and closes its
    /// engine, then clears the system proxy through the exit-only engine, waits a step, ends the core and
    /// clears the proxy again (killXray), waits a step, then waits until the process's proxy queue has
    /// settled, the screens' own clearing included (at most `limit` from the start), and ends the process
    /// with exit code 0. It runs once; a second request while it runs does nothing.
    QCoro::Task<void> quit();
    /// The same without the two waiting steps, for the end of the user's session (log-off, shutdown, a
    /// termination signal): the machine must not be left pointing at a proxy that is about to vanish.
    QCoro::Task<void> endSession();
    /// The end of the session for a handler after whose return the system may end the process at once, as
    /// Windows does after its log-off and shutdown notice: runs endSession (or lets a quit under way go on)
    /// and returns only once it has ended the run, the events of the loop going on meanwhile. Bounded by the
    /// sequence's own limit.
    void endSessionNow();
    /// The event loop has ended. Unless the quit sequence ended it, which has waited already, the loop ended
    /// some other way (the window closed before a home screen intercepts the close, a failed start-up):
    /// stops a connection the engine still holds and completes once the proxy queue has settled, at most one
    /// command limit later, so that the process's end cuts off no request under way (the start-up's clearing
    /// of a stale flag).
    QCoro::Task<void> afterEventLoop();
    /// Whether the quit sequence has begun. The process ends without the screens' disposal then, so what
    /// would run at their end is left to the sequence.
    bool quitStarted() const { return m_quitStarted; }

    bool closeDialogShown() const { return m_closeDialogShown; }
    /// The close dialog's answer: "بله" (true) runs the quit sequence, "خیر" (false) closes the dialog.
    Q_INVOKABLE void answerCloseDialog(bool quitting);

    void onTrayIconMouseDown() override;
    void onTrayIconRightMouseDown() override;
    void onTrayMenuItemClick(const QString& key) override;
    void onWindowClose() override;

signals:
    void closeDialogShownChanged();
    /// The quit sequence began: whoever holds a usage timer cancels it (killXray's first step).
    void quitting();
    /// The quit sequence has ended the process's run.
    void runEnded();

private:
    QCoro::Task<void> closeRequested();
    QCoro::Task<void> killXray();
    QCoro::Task<void> endRun(std::chrono::milliseconds step);
    /// Waits until the proxy queue has settled, at most `limit`.
    QCoro::Task<void> letProxySettle(std::chrono::milliseconds limit);

    WindowManager* m_windowManager;
    TrayIcon* m_tray;
    FrameController* m_frame;
    ProcessExit* m_processExit;
    EngineSettings m_engineSettings;
    /// Never starts a core: its stop only clears the system proxy.
    std::unique_ptr<PelmoraDesktop> m_exitEngine;
    QPointer<StateProviders> m_providers;
    Timings m_timings;
    bool m_quitStarted = false;
    bool m_runEnded = false;
    bool m_listening = false;
    bool m_closeDialogShown = false;
};

} // namespace zelvan
