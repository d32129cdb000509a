#pragma once

#include "app/toast_style.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>

namespace zelvan {

class ScreenState;

/// The C++ side of the root: chooses the first screen once and turns the requests of the open screens
/// (screen_state.h) into what the root's QML shows: the screen stack, the toasts and the loading overlay.
class FrameController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The frame is made once by main")
    Q_PROPERTY(QString firstScreen READ firstScreen CONSTANT)
    Q_PROPERTY(bool loadingShown READ loadingShown NOTIFY loadingShownChanged)
    Q_PROPERTY(int toastDurationMs READ toastDurationMs CONSTANT)

public:
    /// `signedIn` is the stored "isLogin" as it reads at start-up; tests shorten the toasts' time.
    explicit FrameController(bool signedIn, std::chrono::milliseconds toastDuration = std::chrono::seconds(3),
                             QObject* parent = nullptr);
    ~FrameController() override;

    QString firstScreen() const { return m_firstScreen; }
    bool loadingShown() const { return m_loadingShown; }
    int toastDurationMs() const { return static_cast<int>(m_toastDuration.count()); }

    /// Connects the requests of a screen's state; anything that is not a ScreenState is ignored.
    Q_INVOKABLE void attach(QObject* state);

    /// Removes the loading overlay and completes once the window has had a turn to draw without it.
    QCoro::Task<void> removeLoadingOverlay();

signals:
    void toastShown(const QString& style, const QString& text);
    void replaceScreen(const QString& screenName);
    void pushScreen(const QString& screenName);
    void popScreen();
    void loadingShownChanged();
    void overlayToastShown(const QString& text, int durationMs);
    /// The root's listener of the process-wide change notifier. Nothing notifies it in this client.
    void rebuildRequested();

private:
    void showLoading(bool shown);
    void configListen();

    QString m_firstScreen;
    std::chrono::milliseconds m_toastDuration;
    bool m_loadingShown = false;
};

} // namespace zelvan
