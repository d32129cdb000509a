#include "app/screen_state.h"

#include "app/app_context.h"

namespace zelvan {

ScreenState::ScreenState(QObject* parent) : QObject(parent) {
    trackLoadingOverlay();
}

ScreenState::ScreenState(AppContext* context, QObject* parent) : QObject(parent), m_context(context) {
    trackLoadingOverlay();
}

ScreenState::~ScreenState() {
    if (m_showsLoadingOverlay)
        emit loadingOverlayRequested(false);
}

void ScreenState::trackLoadingOverlay() {
    // Also counts what the screen's parts show through this signal, and the short toasts that take the
    // overlay's place.
    connect(this, &ScreenState::loadingOverlayRequested, this,
            [this](bool shown) { m_showsLoadingOverlay = shown; });
    connect(this, &ScreenState::overlayToastRequested, this, [this] { m_showsLoadingOverlay = false; });
}

void ScreenState::setContext(AppContext* context) {
    if (m_context || !context)
        return;
    m_context = context;
    emit contextChanged();
    contextReady();
}

} // namespace zelvan
