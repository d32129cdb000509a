#include "app/app_lifecycle.h"

#include "app/frame_controller.h"
#include "async/detached.h"
#include "async/wait_at_most.h"
#include "helpers/xray_killer.h"
#include "pelmora_desktop.h"
#include "platform/process_exit.h"
#include "providers/state_providers.h"
#include "proxy_runs.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcLifecycle, "zelvan.lifecycle")

namespace zelvan {

namespace {

QCoro::Task<void> sleep(std::chrono::milliseconds span) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(span);
    co_await timer;
}

QCoro::Task<void> allOf(std::vector<QCoro::Task<void>> tasks) {
    for (QCoro::Task<void>& task : tasks)
        co_await std::move(task);
}

} // namespace

AppLifecycle::AppLifecycle(WindowManager* windowManager, TrayIcon* tray, FrameController* frame,
                           ProcessExit* processExit, EngineSettings engineSettings, QObject* parent)
    : QObject(parent), m_windowManager(windowManager), m_tray(tray), m_frame(frame), m_processExit(processExit),
      m_engineSettings(engineSettings),
      m_exitEngine(std::make_unique<PelmoraDesktop>([](const QString&) {}, [](const V2rayStatus&) {},
                                                    std::move(engineSettings))),
      m_screenClearing(std::make_unique<pelmora::ProxyRuns>()) {}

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

QCoro::Task<void> AppLifecycle::trackClearing(QCoro::Task<void> clearing) {
    return m_screenClearing->track(std::move(clearing));
}

QCoro::Task<void> AppLifecycle::quit() {
    return endRun(m_timings.step);
}

QCoro::Task<void> AppLifecycle::endSession() {
    return endRun(std::chrono::milliseconds(0));
}

QCoro::Task<void> AppLifecycle::endRun(std::chrono::milliseconds step) {
    if (std::exchange(m_quitStarted, true))
        co_return;
    QPointer<AppLifecycle> self(this);
    QElapsedTimer started;
    started.start();
    // Everything the sequence starts must finish before the process ends: a clear sequence cut off half-way
    // leaves the machine's proxy pointing at a core that no longer runs.
    std::vector<QCoro::Task<void>> finishing;
    // The client's own connection first: a core still starting would otherwise outlive the quit, and its
    // start would set the proxy after the clearing below. Closed, the engine starts nothing any more.
    if (PelmoraDesktop* engine = m_providers ? m_providers->existingEngine() : nullptr) {
        auto closing = engine->close();
        co_await std::move(closing);
        if (!self)
            co_return;
        finishing.push_back(engine->proxyCommandsSettled());
    }
    detached(m_exitEngine->stopV2Ray());
    auto firstStep = sleep(step);
    co_await std::move(firstStep);
    if (!self)
        co_return;
    finishing.push_back(killXray());
    finishing.push_back(m_exitEngine->proxyCommandsSettled());
    finishing.push_back(m_screenClearing->settled());
    auto all = allOf(std::move(finishing));
    auto secondStep = sleep(step);
    co_await std::move(secondStep);
    if (!self)
        co_return;
    const auto left =
        std::max(std::chrono::milliseconds(0), m_timings.limit - std::chrono::milliseconds(started.elapsed()));
    auto waiting = waitAtMost(std::move(all), left);
    const bool finished = co_await std::move(waiting);
    if (!self)
        co_return;
    if (!finished)
        qCWarning(lcLifecycle) << "the proxy clearing commands did not finish in time";
    if (m_processExit)
        m_processExit->exit(0);
}

} // namespace zelvan
