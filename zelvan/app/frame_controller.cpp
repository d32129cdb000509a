#include "app/frame_controller.h"

#include "app/screen_state.h"
#include "helpers/config_manager.h"

#include <QCoroTimer>
#include <QTimer>

namespace zelvan {

FrameController::FrameController(bool signedIn, std::chrono::milliseconds toastDuration, QObject* parent)
    : QObject(parent), m_firstScreen(signedIn ? QStringLiteral("SplashScreen") : QStringLiteral("LoginPage")),
      m_toastDuration(toastDuration) {
    sharedConfigManager().addListener(this, &FrameController::configListen);
}

FrameController::~FrameController() {
    sharedConfigManager().removeListener(this, &FrameController::configListen);
}

void FrameController::attach(QObject* state) {
    auto* screen = qobject_cast<ScreenState*>(state);
    if (!screen)
        return;
    connect(screen, &ScreenState::toastRequested, this,
            [this](ToastStyle style, const QString& text) { emit toastShown(toastStyleName(style), text); });
    // Navigation takes effect at the next turn of the event loop, as a toolkit's next frame would: the
    // screen brought in is created and starts after the handler that asked for it has returned, so what
    // that handler stores right after asking is in place when the new screen reads it.
    connect(screen, &ScreenState::replaceRequested, this, &FrameController::replaceScreen, Qt::QueuedConnection);
    connect(screen, &ScreenState::pushRequested, this, &FrameController::pushScreen, Qt::QueuedConnection);
    connect(screen, &ScreenState::popRequested, this, &FrameController::popScreen, Qt::QueuedConnection);
    connect(screen, &ScreenState::loadingOverlayRequested, this, &FrameController::showLoading);
    // A short toast takes the overlay's place: the overlay is no longer shown.
    connect(screen, &ScreenState::overlayToastRequested, this, [this](const QString& text, int durationMs) {
        showLoading(false);
        emit overlayToastShown(text, durationMs);
    });
}

QCoro::Task<void> FrameController::removeLoadingOverlay() {
    showLoading(false);
    QTimer nextTurn;
    nextTurn.setSingleShot(true);
    nextTurn.start(0);
    co_await nextTurn;
}

void FrameController::showLoading(bool shown) {
    if (m_loadingShown == shown)
        return;
    m_loadingShown = shown;
    emit loadingShownChanged();
}

void FrameController::configListen() {
    emit rebuildRequested();
}

} // namespace zelvan
