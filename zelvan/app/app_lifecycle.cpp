#include "app/app_lifecycle.h"

#include "app/frame_controller.h"
#include "async/detached.h"
#include "async/wait_at_most.h"
#include "helpers/xray_killer.h"
#include "pelmora_desktop.h"
#include "platform/process_exit.h"
#include "providers/state_providers.h"
#include "system_proxy_queue.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcLifecycle, "zelvan.lifecycle")

namespace zelvan {

namespace {

QCoro::Task<void> sleep(std::chrono::milliseconds span) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(span);
    co_await timer;
}

} // namespace

AppLifecycle::AppLifecycle(WindowManager* windowManager, TrayIcon* tray, FrameController* frame,
                           ProcessExit* processExit, EngineSettings engineSettings, QObject* parent)
    : QObject(parent), m_windowManager(windowManager), m_tray(tray), m_frame(frame), m_processExit(processExit),
      m_engineSettings(engineSettings),
      m_exitEngine(std::make_unique<PelmoraDesktop>([](const QString&) {}, [](const V2rayStatus&) {},
                                                    std::move(engineSettings))) {}

void AppLifecycle::setProviders(StateProviders* providers) {
    m_providers = providers;
}

AppLifecycle::~AppLifecycle() {
    if (!m_listening)
        return;
    if (m_tray)
        m_tray->removeListener(this);
    if (m_windowManager)
        m_windowManager->removeListener(this);
}

QList<TrayMenuItem> AppLifecycle::trayMenu() {
    return {
        {QString(), TrayMenuItemKind::normal, QStringLiteral("Zelvan"), true},
        {QString(), TrayMenuItemKind::separator, QString(), false},
        {QStringLiteral("exit_app"), TrayMenuItemKind::normal, QStringLiteral("بستن برنامه"), true},
    };
}

QCoro::Task<void> AppLifecycle::init() {
    if (m_windowManager) {
        m_windowManager->setPreventClose(true);
        m_windowManager->setTitle(QStringLiteral("Zelvan"));
    }
    if (m_tray)
        m_tray->setContextMenu(trayMenu());
    co_return;
}

void AppLifecycle::listen() {
    if (m_listening)
        return;
    m_listening = true;
    if (m_tray)
        m_tray->addListener(this);
    if (m_windowManager)
        m_windowManager->addListener(this);
}

void AppLifecycle::onTrayIconMouseDown() {
    if (m_windowManager)
        m_windowManager->show();
}

void AppLifecycle::onTrayIconRightMouseDown() {
    if (m_tray)
        m_tray->popUpContextMenu();
}

void AppLifecycle::onTrayMenuItemClick(const QString& key) {
    if (key == QLatin1String("exit_app"))
        detached(quit());
}

void AppLifecycle::onWindowClose() {
    detached(closeRequested());
}

QCoro::Task<void> AppLifecycle::closeRequested() {
    QPointer<AppLifecycle> self(this);
    if (m_frame && m_frame->loadingShown()) {
        auto removing = m_frame->removeLoadingOverlay();
        co_await std::move(removing);
        if (!self)
            co_return;
    }
    if (!m_windowManager || !m_windowManager->isPreventClose())
        co_return;
    // A second request while the dialog is open leaves the one dialog open.
    m_closeDialogShown = true;
    emit closeDialogShownChanged();
}

void AppLifecycle::answerCloseDialog(bool quitting) {
    if (quitting) {
        detached(quit()); // the dialog stays on screen until the process ends
        return;
    }
    m_closeDialogShown = false;
    emit closeDialogShownChanged();
}

QCoro::Task<void> AppLifecycle::killXray() {
    emit quitting();
    return endCoreAndClearProxy(m_engineSettings);
}

QCoro::Task<void> AppLifecycle::quit() {
    return endRun(m_timings.step);
}

QCoro::Task<void> AppLifecycle::endSession() {
    return endRun(std::chrono::milliseconds(0));
}

void AppLifecycle::endSessionNow() {
    QEventLoop waiting;
    connect(this, &AppLifecycle::runEnded, &waiting, &QEventLoop::quit);
    // Only a safety net: the sequence bounds its own waits by the limit.
    QTimer::singleShot(m_timings.limit + std::chrono::seconds(1), &waiting, &QEventLoop::quit);
    detached(endSession());
    if (!m_runEnded)
        waiting.exec();
}

QCoro::Task<void> AppLifecycle::endRun(std::chrono::milliseconds step) {
    if (std::exchange(m_quitStarted, true))
        co_return;
    QPointer<AppLifecycle> self(this);
    QElapsedTimer started;
    started.start();
    // The client's own connection first: a core still starting would otherwise outlive the quit. Closed, the
    // engine starts nothing any more, nor does one first made from now on (a row tap, the automatic choice).
    if (m_providers) {
        auto closing = m_providers->closeEngine();
        co_await std::move(closing);
        if (!self)
            co_return;
    }
    // Its clearing and every later one share one place in the proxy queue, so none cuts another off.
    detached(m_exitEngine->stopV2Ray());
    auto firstStep = sleep(step);
    co_await std::move(firstStep);
    if (!self)
        co_return;
    detached(killXray()); // its clearing takes its place at once, and waits for its taskkill alone
    auto secondStep = sleep(step);
    co_await std::move(secondStep);
    if (!self)
        co_return;
    const auto left =
        std::max(std::chrono::milliseconds(0), m_timings.limit - std::chrono::milliseconds(started.elapsed()));
    auto settling = letProxySettle(left);
    co_await std::move(settling);
    if (!self)
        co_return;
    m_runEnded = true;
    if (m_processExit)
        m_processExit->exit(0);
    emit runEnded();
}

QCoro::Task<void> AppLifecycle::afterEventLoop() {
    if (m_runEnded)
        co_return;
    QPointer<AppLifecycle> self(this);
    // The screens have gone, so nothing can start a connection any more; only one still held is stopped,
    // since an idle engine's stop would run a clearing for nothing.
    if (m_providers && m_providers->hasConnection()) {
        auto closing = m_providers->closeEngine();
        co_await std::move(closing);
        if (!self)
            co_return;
    }
    auto settling = letProxySettle(m_engineSettings.commandLimit);
    co_await std::move(settling);
}

QCoro::Task<void> AppLifecycle::letProxySettle(std::chrono::milliseconds limit) {
    // Every clearing, the screens' own included, goes through the one queue: a sequence cut off half-way
    // by the process's end would leave the machine pointing at a core that no longer runs.
    auto waiting = waitAtMost(m_engineSettings.systemProxy->settled(), limit);
    if (!co_await std::move(waiting))
        qCWarning(lcLifecycle) << "the proxy commands did not finish in time";
}

} // namespace zelvan
