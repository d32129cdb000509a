#pragma once

#include <QCoroTask>
#include <QSize>
#include <QString>

namespace zelvan {

/// Receives the events of the desktop window. Every event arrives by name in onWindowEvent ("focus",
/// "blur", "close", "minimize", "restore", "resize", "move", "maximize", "unmaximize"), and focus and
/// close also in their own handlers.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void onWindowEvent(const QString& eventName) { (void)eventName; }
    virtual void onWindowFocus() {}
    virtual void onWindowClose() {}
};

enum class TitleBarStyle { normal, hidden };

/// The client's one desktop window.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    /// Completes when the window manager can be used.
    virtual QCoro::Task<void> ensureInitialized() = 0;
    /// Completes once the window exists and can be shown.
    virtual QCoro::Task<void> waitUntilReadyToShow() = 0;

    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isMaximized() const = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() const = 0;
    virtual void restore() = 0;

    virtual void setSize(QSize size) = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void setMaximumSize(QSize size) = 0;
    virtual void setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) = 0;
    virtual void setResizable(bool resizable) = 0;
    virtual void setMaximizable(bool maximizable) = 0;
    virtual void setTitle(const QString& title) = 0;

    /// Shows the window, restoring a minimised one first.
    virtual void show() = 0;
    virtual void focus() = 0;

    /// While close interception is on, the close button only reports "close" to the listeners.
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;

    virtual void addListener(WindowListener* listener) = 0;
    virtual void removeListener(WindowListener* listener) = 0;
};

} // namespace zelvan
