/*
 * Waits until the window manager can show the window, resets its state and size bounds, then hands
 * the title bar, resizing and showing steps to a detached coroutine.
 */
#include "app/window_preparation.h"

#include "async/detached.h"
#include "platform/window_manager.h"

namespace zelvan {

namespace {

QCoro::Task<void> whenReady(WindowManager& windowManager) {
    windowManager.setTitleBarStyle(TitleBarStyle::normal, false);
    windowManager.setResizable(true);
    windowManager.setMaximizable(false);
    windowManager.show();
    windowManager.focus();
    co_return;
}

} // namespace

QCoro::Task<void> prepareWindow(WindowManager& windowManager) {
    co_await windowManager.waitUntilReadyToShow();
    if (windowManager.isFullScreen())
        windowManager.setFullScreen(false);
    if (windowManager.isMaximized())
        windowManager.unmaximize();
    if (windowManager.isMinimized())
        windowManager.restore();
    // Start and minimum size are equal, so the window opens at its smallest allowed size and can
    // only grow, up to 500 by 700.
    windowManager.setSize(kWindowStartSize);
    windowManager.setMinimumSize(kWindowMinimumSize);
    windowManager.setMaximumSize(kWindowMaximumSize);
    // The ready callback runs on its own; the preparation does not wait for it.
    detached(whenReady(windowManager));
}

} // namespace zelvan
