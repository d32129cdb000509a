// The two views loaded offscreen over their state, driven by clicks on their controls.
#include "fake_backend.h"
#include "platform/url_opener.h"
#include "qml_harness.h"
#include "recording_settings.h"
#include "recording_url_opener.h"
#include "run_task.h"
#include "screen_fixture.h"
#include "screens/login_state.h"
#include "screens/splash_state.h"
#include "store/pref.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::spinUntil;

using RecordingUrlOpener = testsupport::RecordingUrlOpener;

// Loads the real QML screens through QmlHarness over a context with recording settings, a fake
// backend, a scripted device identifier and a recording URL opener.
class ScreenViewTest : public testing::Test {
protected:
    // Every test requires the temporary folder to have been created.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // The loaded root is kept in page so that child lookups start from it.
    QQuickItem* show(const QString& name) { return page = qml.loadScreen(name, &context); }

    QQuickItem* child(const char* objectName) {
        QQuickItem* item = testsupport::QmlHarness::find(page, QString::fromLatin1(objectName));
        EXPECT_NE(item, nullptr) << objectName;
        return item;
    }

    void click(const char* objectName) { qml.click(child(objectName)); }

    QTemporaryDir home;
    testsupport::FakeBackend backend;
    zelvan::BackendRepository api{backend.baseUrl()};
    screentest::ScriptedDeviceIdentifier deviceIdentifier;
    RecordingUrlOpener urlOpener;
    testsupport::RecordingSettings settings;
    zelvan::AppContext context{zelvan::AppServices{.settings = &settings.settings(),
                                                   .backend = &api,
                                                   .deviceIdentifier = &deviceIdentifier,
                                                   .urlOpener = &urlOpener}};
    testsupport::QmlHarness qml;
    QQuickItem* page = nullptr;
};

TEST_F(ScreenViewTest, SignInControlsDriveTheirState) {
    QQuickItem* page = show(QStringLiteral("LoginPage"));
    ASSERT_NE(page, nullptr);
    auto* state = qvariant_cast<zelvan::LoginState*>(page->property("state"));
    ASSERT_NE(state, nullptr);
    // The test expects the button at 450 divided by 1.3, about 346 px, within one pixel.
    EXPECT_NEAR(child("loginButton")->width(), 450 / 1.3, 1);
    qml.snapshot(QStringLiteral("login"));
    // Qt lays out a paragraph in the direction of its first strong letter.
    const QString slogan = child("persianSlogan")->property("text").toString();
    EXPECT_TRUE(slogan.isRightToLeft());
    EXPECT_TRUE(slogan.contains(QStringLiteral("Zelvan بهترین برنامه برای دور زدن تحریم ها ")));

    child("usernameField")->setProperty("text", QStringLiteral("ali reza"));
    child("passwordField")->setProperty("text", QStringLiteral("secret"));
    EXPECT_EQ(child("passwordField")->property("echoMode").toInt(), 2); // TextInput.Password
    // Clicking the eye flips the field's echoMode and the state's passwordHidden together.
    click("eyeButton");
    EXPECT_EQ(child("passwordField")->property("echoMode").toInt(), 0); // TextInput.Normal
    EXPECT_FALSE(state->passwordHidden());

    backend.enqueueJson({{"result", "current"}});
    click("loginButton");
    ASSERT_TRUE(backend.waitForRequests(1));
    // The body is form-encoded, so the space in the typed name is sent as +.
    EXPECT_EQ(backend.requests()[0].body, "username=ali+reza&password=secret&method=login");

    // The support button opens the stored buy link through the URL opener.
    settings.settings().set(zelvan::keys::buy, QStringLiteral("https://example.invalid/buy"));
    click("supportButton");
    ASSERT_TRUE(spinUntil([this] { return !urlOpener.opened.isEmpty(); }));
    EXPECT_EQ(urlOpener.opened, QStringList{QStringLiteral("https://example.invalid/buy")});

    // The guest button sends only once the screen's own identifier lookup is done, so the test
    // waits for that first.
    ASSERT_TRUE(spinUntil([state] { return state->deviceIdKnown(); }));
    backend.enqueueJson({{"result", "off"}});
    click("guestButton");
    ASSERT_TRUE(backend.waitForRequests(2));
    EXPECT_EQ(backend.requests()[1].body, "deviceIMEI=machine-1&method=login_new");
}

TEST_F(ScreenViewTest, SplashShowsTheAccountAndDropsTheSpinnerOnError) {
    settings.settings().set(zelvan::keys::app_name, QStringLiteral("Zelvan"));
    // An unknown result word is queued for the splash's request. The test expects it to end in the
    // error outcome with the spinner hidden.
    backend.enqueueJson({{"result", "no such word"}});
    QQuickItem* page = show(QStringLiteral("SplashScreen"));
    ASSERT_NE(page, nullptr);
    auto* state = qvariant_cast<zelvan::SplashState*>(page->property("state"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(child("appNameLabel")->property("text").toString(), QStringLiteral("Zelvan"));
    qml.snapshot(QStringLiteral("splash"));
    ASSERT_TRUE(spinUntil([state] { return state->outcome() == zelvan::ResultStatus::error; }));
    EXPECT_FALSE(child("waitSpinner")->isVisible());
    // Only one request is made, with no repeat after the error.
    EXPECT_EQ(backend.requests().size(), 1);
}

} // namespace
