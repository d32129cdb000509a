/*
 * Declares the QQuickWindow-backed window manager, which is both a QObject and a WindowManager. It
 * keeps the window behind a QPointer and stores every presentation setting in members, so the
 * setters can run before or after a window exists. `windowReady` is what `waitUntilReadyToShow`
 * awaits, and the event filter feeds window events to the listener list.
 */
#pragma once

#include "platform/window_manager.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace zelvan {

/// The window manager over the root's QQuickWindow, which main hands over once the root exists.
class QuickWindowManager final : public QObject, public WindowManager {
    Q_OBJECT

public:
    explicit QuickWindowManager(QObject* parent = nullptr);

    /// The window becomes ready to show when it is given here.
    void setWindow(QQuickWindow* window);
    // May be null before `setWindow` and after the window is destroyed.
    QQuickWindow* window() const { return m_window; }

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow() override;

    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    bool isMaximized() const override;
    void unmaximize() override;
    bool isMinimized() const override;
    void restore() override;

    void setSize(QSize size) override;
    void setMinimumSize(QSize size) override;
    void setMaximumSize(QSize size) override;
    void setTitleBarStyle(TitleBarStyle style, bool windowButtonsVisible) override;
    void setResizable(bool resizable) override;
    void setMaximizable(bool maximizable) override;
    void setTitle(const QString& title) override;

    void show() override;
    void focus() override;

    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override { return m_preventClose; }

    void addListener(WindowListener* listener) override;
    void removeListener(WindowListener* listener) override;

signals:
    void windowReady();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(const QString& eventName);
    void applyFlags();
    void applySizeLimits();

    // A QPointer, so it becomes null when the window is destroyed and every method's null check
    // covers that case.
    QPointer<QQuickWindow> m_window;
    // Listeners are held as plain pointers and never deleted here, so each must be removed before
    // it is destroyed.
    QList<WindowListener*> m_listeners;
    // Both limits are invalid until set, and an invalid limit is never applied.
    QSize m_minimumSize;
    QSize m_maximumSize;
    bool m_preventClose = false;
    // While false, `applySizeLimits` pins the window to its size at that moment.
    bool m_resizable = true;
    bool m_maximizable = true;
    bool m_buttonsVisible = true;
    TitleBarStyle m_titleBarStyle = TitleBarStyle::normal;
};

} // namespace zelvan
