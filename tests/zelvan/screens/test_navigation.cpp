// Sign-in to splash screen through the frame's own navigation: the screen brought in starts after the
// handler that asked for it, so it reads the keys that handler stored right after asking.
#include "app/frame_controller.h"
#include "run_task.h"
#include "screen_fixture.h"
#include "screens/login_state.h"
#include "screens/splash_state.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using nlohmann::ordered_json;
using testsupport::spinUntil;
using namespace std::chrono_literals;

using screentest::signInAnswer;

// Uses a real FrameController with the login state and a splash state created on demand. A
// replacement to SplashScreen builds, attaches and starts the splash inside the signal handler,
// after the login handler asked for it.
class SignInToSplash : public testing::Test, protected screentest::ScreenFixture {
protected:
    SignInToSplash() {
        frame.attach(&login);
        // What the root does for a replacement: make the named screen and start it.
        QObject::connect(&frame, &zelvan::FrameController::replaceScreen, &frame, [this](const QString& name) {
            opened.append(name);
            if (name != QLatin1String("SplashScreen"))
                return;
            splash = std::make_unique<zelvan::SplashState>(&context);
            splash->setTimings(2s, 10ms);
            frame.attach(splash.get());
            splash->start();
        });
    }

    zelvan::FrameController frame{false, 50ms};
    zelvan::LoginState login{&context};
    std::unique_ptr<zelvan::SplashState> splash;
    QStringList opened;
};

TEST_F(SignInToSplash, EveryAcceptedSignInSendsDetailsForTheAccountJustSignedIn) {
    // Each accepted word runs with and without another account's keys stored. A splash that read
    // stale keys would send old and old-pw in its details request.
    for (const char* word : {"success", "EndGB", "EndDay"}) {
        for (const bool anotherAccountStored : {false, true}) {
            SCOPED_TRACE(std::string(word) + (anotherAccountStored ? ", another account stored" : ", first run"));
            opened.clear();
            backend.clearRequests();
            settings.preset(QStringLiteral("username"), anotherAccountStored ? QStringLiteral("old") : QString());
            settings.preset(QStringLiteral("password"),
                            anotherAccountStored ? QStringLiteral("old-pw") : QString());
            backend.enqueueJson(signInAnswer(word));
            // The second answer is for the splash's details request.
            backend.enqueueJson(ordered_json{{"result", "success"}});

            testsupport::runTask(login.signIn());
            // The test waits until the splash itself asks for HomeScreen, with a generous limit.
            ASSERT_TRUE(spinUntil([this] { return opened.contains(QStringLiteral("HomeScreen")); }, 60s))
                << opened.join(QLatin1Char(',')).toStdString();
            // There are exactly two requests: the sign-in, then details sent with the account that
            // was just stored.
            ASSERT_EQ(backend.requests().size(), 2);
            const auto details = backend.formFields(1);
            ASSERT_EQ(details.size(), 3);
            EXPECT_EQ(details[0].second, QStringLiteral("details"));
            EXPECT_EQ(details[1].second, QStringLiteral("ali"));
            EXPECT_EQ(details[2].second, QStringLiteral("pw-from-backend"));
            EXPECT_EQ(opened, QStringList({QStringLiteral("SplashScreen"), QStringLiteral("HomeScreen")}));
        }
    }
}

} // namespace
