#pragma once

#include "app/app_context.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace screentest {

/// One screen's view in a 450 by 650 window, as the root would show it, with its controls reached and
/// clicked by objectName and a screenshot kept when ZELVAN_SCREENSHOT_DIR names a folder.
class ScreenView {
public:
    /// Shows the screen `name` over `context`; gives its root item.
    QQuickItem* show(const QString& name, zelvan::AppContext* context) {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{QStringLiteral("context"), QVariant::fromValue(context)}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(450, 650);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Zelvan/%1.qml").arg(name)));
        EXPECT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        return view.rootObject();
    }

    QQuickItem* find(const QString& objectName) const {
        return view.rootObject() ? view.rootObject()->findChild<QQuickItem*>(objectName) : nullptr;
    }

    /// Clicks the middle of a shown control.
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible()) << item->objectName().toStdString();
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    }

    /// Saves what the window shows as `name`.png when ZELVAN_SCREENSHOT_DIR names a folder.
    void keepScreenshot(const QString& name) {
        const QString folder = qEnvironmentVariable("ZELVAN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(300); // let the canvases paint
        (void)view.grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    QQuickView view;
};

} // namespace screentest
