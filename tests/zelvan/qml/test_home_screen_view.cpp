/*
 * Loads the HomeScreen QML screen with an AppContext built over recording settings, then checks
 * the page's object name, takes a snapshot, and checks that its context property holds that same
 * context.
 */
#include "app/app_context.h"
#include "qml_harness.h"
#include "recording_settings.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

TEST(HomeScreenView, LoadsOffscreenRightToLeft) {
    testsupport::RecordingSettings settings;
    zelvan::AppContext context({.settings = &settings.settings()});
    testsupport::QmlHarness qml;
    QQuickItem* page = qml.loadScreen("HomeScreen", &context);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "homeScreen");
    qml.snapshot("home-screen");
    EXPECT_EQ(page->property("context").value<zelvan::AppContext*>(), &context);
}

} // namespace
