/*
 * Drives the root QQuickWindow through the WindowManager interface. Settings such as size limits,
 * title-bar style and close prevention are kept in members and pushed to the window when they
 * change. Every call is a no-op while no window is set or after it is destroyed. An event filter
 * on the window turns Qt events into named reports ("focus", "blur", "resize", "move", "minimize",
 * "maximize", "unmaximize", "restore", "close") for each registered listener.
 */
#include "platform/quick_window_manager.h"

#include <QCloseEvent>
#include <QCoroSignal>
#include <QEvent>
#include <QWindowStateChangeEvent>

namespace zelvan {

QuickWindowManager::QuickWindowManager(QObject* parent) : QObject(parent) {}

// The filter moves from the old window to the new one. Passing null only detaches and does not
// emit `windowReady`. Settings stored before this call are pushed to the window only by the next
// matching setter.
void QuickWindowManager::setWindow(QQuickWindow* window) {
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    emit windowReady();
}

QCoro::Task<void> QuickWindowManager::ensureInitialized() {
    co_return;
}

// Returns at once when a window is already set. Otherwise it suspends until `setWindow` emits
// `windowReady`.
QCoro::Task<void> QuickWindowManager::waitUntilReadyToShow() {
    if (!m_window)
        co_await qCoro(this, &QuickWindowManager::windowReady);
}

bool QuickWindowManager::isFullScreen() const {
    return m_window && m_window->visibility() == QWindow::FullScreen;
}

void QuickWindowManager::setFullScreen(bool fullScreen) {
    if (!m_window)
        return;
    // Leaving full screen clears only that state bit, so a maximized state kept alongside it
    // survives.
    if (fullScreen)
        m_window->showFullScreen();
    else
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowFullScreen);
}

bool QuickWindowManager::isMaximized() const {
    return m_window && (m_window->windowStates() & Qt::WindowMaximized);
}

void QuickWindowManager::unmaximize() {
    if (m_window)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMaximized);
}

bool QuickWindowManager::isMinimized() const {
    return m_window && (m_window->windowStates() & Qt::WindowMinimized);
}

void QuickWindowManager::restore() {
    if (m_window)
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
}

void QuickWindowManager::setSize(QSize size) {
    if (m_window)
        m_window->resize(size);
}

void QuickWindowManager::setMinimumSize(QSize size) {
    // Limits set before a window exists are kept and applied only by the next call that reaches
    // `applySizeLimits` with a window present.
    m_minimumSize = size;
    applySizeLimits();
}

void QuickWindowManager::setMaximumSize(QSize size) {
    m_maximumSize = size;
    applySizeLimits();
}

void QuickWindowManager::setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) {
    m_titleBarStyle = style;
    m_buttonsVisible = windowButtonsVisible;
    applyFlags();
}

void QuickWindowManager::setResizable(bool resizable) {
    m_resizable = resizable;
    applySizeLimits();
}

void QuickWindowManager::setMaximizable(bool maximizable) {
    m_maximizable = maximizable;
    applyFlags();
}

void QuickWindowManager::setTitle(const QString& title) {
    if (m_window)
        m_window->setTitle(title);
}

void QuickWindowManager::show() {
    if (!m_window)
        return;
    // A minimized window is restored first, because showing it alone would leave it minimized.
    if (isMinimized())
        restore();
    m_window->show();
}

void QuickWindowManager::focus() {
    if (!m_window)
        return;
    m_window->raise();
    m_window->requestActivate();
}

void QuickWindowManager::setPreventClose(bool prevent) {
    m_preventClose = prevent;
}

void QuickWindowManager::addListener(WindowListener* listener) {
    // Adding a listener twice has no effect, so each listener is told once per event.
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void QuickWindowManager::removeListener(WindowListener* listener) {
    m_listeners.removeAll(listener);
}

void QuickWindowManager::report(const QString& eventName) {
    // A listener may remove itself (or another) while being told; walk a copy.
    const auto listeners = m_listeners;
    // A listener removed by an earlier one during this walk is skipped. Each remaining listener
    // gets the generic event, plus the focus or close callback when the name matches.
    for (WindowListener* listener : listeners) {
        if (!m_listeners.contains(listener))
            continue;
        listener->onWindowEvent(eventName);
        if (eventName == QLatin1String("focus"))
            listener->onWindowFocus();
        else if (eventName == QLatin1String("close"))
            listener->onWindowClose();
    }
}

bool QuickWindowManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        report(QStringLiteral("focus"));
        break;
    case QEvent::FocusOut:
        report(QStringLiteral("blur"));
        break;
    case QEvent::Resize:
        report(QStringLiteral("resize"));
        break;
    case QEvent::Move:
        report(QStringLiteral("move"));
        break;
    case QEvent::WindowStateChange: {
        const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const auto now = m_window->windowStates();
        // The current state is checked before the old one, and minimized before maximized.
        // Minimizing a maximized window reports "minimize". A change where neither state holds,
        // such as into full screen, reports nothing.
        if (now & Qt::WindowMinimized)
            report(QStringLiteral("minimize"));
        else if (now & Qt::WindowMaximized)
            report(QStringLiteral("maximize"));
        else if (old & Qt::WindowMaximized)
            report(QStringLiteral("unmaximize"));
        else if (old & Qt::WindowMinimized)
            report(QStringLiteral("restore"));
        break;
    }
    case QEvent::Close:
        // Listeners hear "close" whether or not closing is prevented. Only when it is prevented is
        // the event ignored and consumed, so the window stays open.
        if (m_preventClose) {
            event->ignore();
            report(QStringLiteral("close"));
            return true;
        }
        report(QStringLiteral("close"));
        break;
    default:
        break;
    }
    return false;
}

void QuickWindowManager::applyFlags() {
    if (!m_window)
        return;
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint;
    // A hidden title bar gives a frameless window and ignores the button and maximizable settings.
    // Without buttons only the title hint stays, and the maximize button appears only when the
    // window is maximizable.
    if (m_titleBarStyle == TitleBarStyle::hidden)
        flags = Qt::Window | Qt::FramelessWindowHint;
    else if (!m_buttonsVisible)
        flags |= Qt::CustomizeWindowHint; // a title bar without the close, minimise and maximise buttons
    else
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 (m_maximizable ? Qt::WindowMaximizeButtonHint : Qt::WindowFlags{});
    m_window->setFlags(flags);
}

void QuickWindowManager::applySizeLimits() {
    if (!m_window)
        return;
    // A window that may not be resized is pinned to its current size, and the stored limits are
    // skipped. Stored limits that are still invalid, as at construction, leave the window's own
    // limits untouched.
    if (!m_resizable) {
        m_window->setMinimumSize(m_window->size());
        m_window->setMaximumSize(m_window->size());
        return;
    }
    if (m_minimumSize.isValid())
        m_window->setMinimumSize(m_minimumSize);
    if (m_maximumSize.isValid())
        m_window->setMaximumSize(m_maximumSize);
}

} // namespace zelvan
