/*
 * Loads the client's views for view tests: one QQmlEngine per harness builds a screen or the whole
 * root from the Zelvan module's resources and places it in a shown window, after which tests look
 * up items by objectName, click, type and save screenshots. loadScreen and loadRoot each replace
 * the root object held in m_root and set m_window. click and type use that window, so one of the
 * loads must run first, while snapshot does nothing without a window. A failed load is reported as
 * a test failure and returns nullptr.
 */
#include "qml_harness.h"

#include "app/app_context.h"
#include "app/frame_controller.h"

#include <QDir>
#include <QQmlComponent>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

// Registers the statically linked plugins of the two QML modules, so the engine can resolve their
// imports.
Q_IMPORT_QML_PLUGIN(ZelvanPlugin)
Q_IMPORT_QML_PLUGIN(Zelvan_ClientPlugin)

namespace testsupport {

namespace {

// Maps a view name to its file in the module's resources, e.g. "LoginPage" to
// qrc:/qt/qml/Zelvan/LoginPage.qml.
QUrl viewUrl(const QString& name) {
    return QUrl(QStringLiteral("qrc:/qt/qml/Zelvan/%1.qml").arg(name));
}

} // namespace

QmlHarness::QmlHarness() : m_engine(std::make_unique<QQmlEngine>()) {
    // Without this import path the engine could not resolve the Zelvan modules that the views
    // import from the resources.
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
}

// Objects the engine made go before the window and the engine. In loadRoot the root is the window
// itself, and m_window, a QPointer, turns null once that object is gone.
QmlHarness::~QmlHarness() {
    m_root.reset();
    m_ownWindow.reset();
    m_engine.reset();
}

// Each call drops the previous window and root. The screen gets a window of its own because the
// loaded object has to be an item, which cannot show by itself.
QQuickItem* QmlHarness::loadScreen(const QString& screenName, zelvan::AppContext* context) {
    m_ownWindow = std::make_unique<QQuickWindow>();
    m_window = m_ownWindow.get();
    m_window->resize(450, 650);

    QQmlComponent component(m_engine.get(), viewUrl(screenName));
    // Qt 6.4 crashes when a component that did not compile is asked for an object.
    if (!component.isReady()) {
        ADD_FAILURE() << "Screen " << screenName.toStdString()
                      << " did not load: " << component.errorString().toStdString();
        return nullptr;
    }
    // The context is passed as an initial property, so it is set during creation, before the
    // component completes.
    m_root.reset(
        component.createWithInitialProperties({{QStringLiteral("context"), QVariant::fromValue(context)}}));
    // A root that is not an item, such as a Window, fails here. m_root still owns it and frees it
    // later.
    auto* item = qobject_cast<QQuickItem*>(m_root.get());
    if (!item) {
        ADD_FAILURE() << "Screen " << screenName.toStdString()
                      << " did not load: " << component.errorString().toStdString();
        return nullptr;
    }
    // A visual parent does not size its child, so the item is sized now and follows later resizes
    // through these two connections, which end when the item is destroyed.
    item->setParentItem(m_window->contentItem());
    item->setSize(QSizeF(m_window->width(), m_window->height()));
    QObject::connect(m_window, &QWindow::widthChanged, item, [item](int width) { item->setWidth(width); });
    QObject::connect(m_window, &QWindow::heightChanged, item, [item](int height) { item->setHeight(height); });
    m_window->show();
    // This uses EXPECT rather than ASSERT because GoogleTest's ASSERT macros only compile in
    // functions returning void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
    return item;
}

// The root view is itself the window, so m_ownWindow stays unused and m_window points into m_root.
QQuickWindow* QmlHarness::loadRoot(zelvan::AppContext* context, zelvan::FrameController* frame) {
    QQmlComponent component(m_engine.get(), viewUrl(QStringLiteral("MyApp")));
    if (!component.isReady()) {
        ADD_FAILURE() << "The root did not load: " << component.errorString().toStdString();
        return nullptr;
    }
    m_root.reset(component.createWithInitialProperties({{QStringLiteral("context"), QVariant::fromValue(context)},
                                                        {QStringLiteral("frame"), QVariant::fromValue(frame)}}));
    m_window = qobject_cast<QQuickWindow*>(m_root.get());
    if (!m_window) {
        ADD_FAILURE() << "The root did not load: " << component.errorString().toStdString();
        return nullptr;
    }
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window));
    return m_window;
}

// The search goes through the object itself, then a window's content item, then the visual
// children depth first, and last through QObject children for items outside the visual tree. A
// matching object that is not an item yields nullptr without searching on, so popups, which are
// QObjects, must be found with findChild.
QQuickItem* QmlHarness::find(QObject* root, const QString& objectName) {
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return qobject_cast<QQuickItem*>(root);
    if (auto* window = qobject_cast<QQuickWindow*>(root))
        return find(window->contentItem(), objectName);
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = find(child, objectName))
                return found;
        }
    }
    return root->findChild<QQuickItem*>(objectName);
}

// Walks only childItems, with no QObject fallback, and lists a match before the matches below it.
QList<QQuickItem*> QmlHarness::findAll(QQuickItem* root, const QString& objectName) {
    QList<QQuickItem*> found;
    if (!root)
        return found;
    if (root->objectName() == objectName)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        found += findAll(child, objectName);
    return found;
}

// Does nothing when ZELVAN_VIEW_SHOTS is unset or empty or when no window is loaded, so a normal
// run writes no files.
void QmlHarness::snapshot(const QString& name) {
    const QString folder = qEnvironmentVariable("ZELVAN_VIEW_SHOTS");
    if (folder.isEmpty() || !m_window)
        return;
    QTest::qWait(300); // a picture only: lets the canvases paint and pending polish settle into a frame
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(m_window->grabWindow().save(file)) << "could not write " << file.toStdString();
}

// The item's centre is mapped to scene coordinates, which are the window's, before the click. For
// example, a 100 by 40 item at scene position (20, 30) is clicked at (70, 50).
void QmlHarness::click(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible()) << item->objectName().toStdString() << " is not shown";
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.data(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void QmlHarness::type(const QString& text) {
    // QTest types into widgets only; a window gets its key events one by one.
    for (const QChar c : text) {
        // Each character goes out as a press and a release with Key_unknown, so only the event's
        // text carries it. Keys that act by their key code, such as Return, cannot be sent this
        // way.
        QTest::sendKeyEvent(QTest::KeyAction::Click, m_window.data(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace testsupport
