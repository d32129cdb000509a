#include "app/screen_state.h"

#include "app/app_context.h"

namespace zelvan {

ScreenState::ScreenState(QObject* parent) : QObject(parent) {}

ScreenState::ScreenState(AppContext* context, QObject* parent) : QObject(parent), m_context(context) {}

void ScreenState::setContext(AppContext* context) {
    if (m_context || !context)
        return;
    m_context = context;
    emit contextChanged();
    contextReady();
}

} // namespace zelvan
