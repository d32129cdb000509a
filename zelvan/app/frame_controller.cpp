#include "app/frame_controller.h"

#include "app/screen_state.h"
#include "helpers/config_manager.h"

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
    connect(screen, &ScreenState::replaceRequested, this, &FrameController::replaceScreen);
    connect(screen, &ScreenState::pushRequested, this, &FrameController::pushScreen);
    connect(screen, &ScreenState::popRequested, this, &FrameController::popScreen);
    connect(screen, &ScreenState::loadingOverlayRequested, this, &FrameController::showLoading);
    connect(screen, &ScreenState::overlayToastRequested, this, &FrameController::overlayToastShown);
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
