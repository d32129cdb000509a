#pragma once

// How a screen talks to the frame around it.
//
// A screen is one QML file in zelvan/qml/ (its file name is the screen's name: "LoginPage",
// "SplashScreen", "HomeScreen", ...) over one C++ state class, a ScreenState subclass in
// zelvan/screens/ with QML_ELEMENT, which QML files reach through `import Zelvan.Client`.
//
// Services. The state class gets everything it uses from the one AppContext (app/app_context.h): in
// C++ tests through its constructor, in QML through its `context` property, which the QML file sets
// once. Every screen's root item declares `required property AppContext context`; the frame fills it
// in when it opens the screen, and the QML test harness fills it with fakes. No hidden globals.
//
// Requests. The state class emits the signals below; the frame connects them when the screen opens.
// To be seen by the frame, the QML file exposes its state object from its root item:
//
//     import Zelvan.Client
//     Item {
//         id: page
//         required property AppContext context
//         property alias state: loginState
//         LoginState { id: loginState; context: page.context }
//     }
//
// The frame attaches `state` right after the screen has been created (its Component.onCompleted has
// run by then), so a state class must not emit these signals synchronously while it is being set up:
// emit them after an await or in answer to a control. A screen that opens another passes only the
// name; the frame creates the next screen and hands it the same context.
//
// The loading overlay: while shown it covers the whole window with a black mask and a white ring of
// stroke 4, a tap does not close it, and only loadingOverlayRequested(false) removes it. Its short
// toasts are white text on a black box at 90 % opacity with corner radius 56, in the middle of the window.

#include "app/toast_style.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zelvan {

class AppContext;

class ScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is one of its subclasses")
    Q_PROPERTY(zelvan::AppContext* context READ context WRITE setContext NOTIFY contextChanged)

public:
    explicit ScreenState(QObject* parent = nullptr);
    explicit ScreenState(AppContext* context, QObject* parent = nullptr);
    /// Removes the loading overlay when this screen showed it and never removed it: a screen that goes
    /// while its overlay is up (its coroutines return early once it has gone) must not leave the window
    /// under a modal spinner.
    ~ScreenState() override;

    AppContext* context() const { return m_context; }
    /// Sets the context once; later calls with another context are ignored, so a rebinding in QML
    /// cannot swap the services under running work.
    void setContext(AppContext* context);

signals:
    void contextChanged();

    /// A toast at the top of the window, dismissed after three seconds.
    void toastRequested(zelvan::ToastStyle style, const QString& text);
    /// Replace the open screen by the named one.
    void replaceRequested(const QString& screenName);
    /// Open the named screen above this one.
    void pushRequested(const QString& screenName);
    /// Close this screen and return to the one below.
    void popRequested();
    /// Show (true) or remove (false) the modal loading overlay.
    void loadingOverlayRequested(bool shown);
    /// A short toast in the middle of the window, on the overlay's style, for `durationMs`.
    void overlayToastRequested(const QString& text, int durationMs);

protected:
    /// Called once, when setContext gives the context (as QML does). A constructor cannot call it, so a
    /// state made with its context in C++ is started by the code that made it.
    virtual void contextReady() {}

private:
    void trackLoadingOverlay();

    AppContext* m_context = nullptr;
    bool m_showsLoadingOverlay = false;
};

} // namespace zelvan
