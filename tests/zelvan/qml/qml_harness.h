#pragma once

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <memory>

namespace zelvan {
class AppContext;
class FrameController;
} // namespace zelvan

namespace testsupport {

/// Loads the client's views offscreen for one test: one engine, one window. Every view test shows its
/// screens through this one class, and keeps its screenshots in the one folder that ZELVAN_VIEW_SHOTS names.
///
///     QmlHarness qml;
///     QQuickItem* page = qml.loadScreen("LoginPage", &context);
///     qml.click(qml.find(page, "loginButton"));
///     qml.snapshot("login");
///
/// The test program links zelvan_qml_harness, which brings its own main (a QApplication on the
/// offscreen platform, the Basic style and the interface font, as the client has them).
class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    QQmlEngine& engine() { return *m_engine; }

    /// The screen of that file name in its own 450 by 650 window, its `context` set; it follows the window's
    /// size. Fails the test when the file does not load.
    QQuickItem* loadScreen(const QString& screenName, zelvan::AppContext* context);

    /// The whole root with its frame, shown.
    QQuickWindow* loadRoot(zelvan::AppContext* context, zelvan::FrameController* frame);

    QQuickWindow* window() const { return m_window; }

    /// The item named `objectName` below `root` (or `root` itself), or nullptr.
    static QQuickItem* find(QObject* root, const QString& objectName);

    /// Every item named `objectName` in the visual tree below `root` (delegates included), in tree order.
    static QList<QQuickItem*> findAll(QQuickItem* root, const QString& objectName);

    /// Saves the window as <name>.png into the folder named by ZELVAN_VIEW_SHOTS (made when missing), when
    /// that is set, so that a person can look at what the test saw.
    void snapshot(const QString& name);

    /// A left click in the middle of the item, which must be shown.
    void click(QQuickItem* item);
    /// Types text into the focused item.
    void type(const QString& text);

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    std::unique_ptr<QObject> m_root;
    QPointer<QQuickWindow> m_window;
};

} // namespace testsupport
