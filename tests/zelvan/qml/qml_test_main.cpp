// GoogleTest entry point for the view tests: a QApplication on the offscreen platform (unless the caller
// chose another one, e.g. to watch a test under Xvfb), with the interface font registered as "sans".
#include "ui/interface_font.h"

#include <QApplication>
#include <QQuickStyle>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    zelvan::installInterfaceFont();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
