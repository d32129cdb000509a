/*
 * Provides helpers for screen tests: a scripted device identifier that answers after an optional
 * delay or throws when it has no id, a canned sign-in answer, list concatenation, and a recorder
 * that turns a ScreenState's toast and replace requests into text lines. ScreenFixture builds its
 * context from the fixture's settings, api and deviceIdentifier.
 */
#include "screen_fixture.h"

#include <QCoroTimer>
#include <QTimer>
#include <stdexcept>

namespace screentest {

QCoro::Task<QString> ScriptedDeviceIdentifier::identifier() {
    // The id is copied before any wait, so a change to id during the delay does not alter this
    // answer.
    const std::optional<QString> answer = id;
    // A zero or negative delay answers at once without a timer.
    if (delay.count() > 0) {
        QTimer timer;
        timer.start(delay);
        co_await timer;
    }
    if (!answer)
        throw std::runtime_error("no machine identifier");
    co_return *answer;
}

// Only the result word varies, so one body serves both accepted and refused sign-ins; days is a
// number, not a string.
nlohmann::ordered_json signInAnswer(const char* result) {
    return nlohmann::ordered_json{{"result", result},
                                  {"users",
                                   {{"username", "ali"},
                                    {"password", "pw-from-backend"},
                                    {"active", "active"},
                                    {"subscription", "سه ماهه"},
                                    {"date", "2027-03-09"},
                                    {"full", "48.5"},
                                    {"oprator", "all"}}},
                                  {"days", 30},
                                  {"settings", {{"app_text", "خوش آمدید"}}}};
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

void recordRequests(zelvan::ScreenState& state, std::vector<std::string>& events) {
    // The lambdas hold events by reference, so the list must outlive the connections; using state
    // as context drops them when state is destroyed.
    QObject::connect(&state, &zelvan::ScreenState::toastRequested, &state,
                     [&events](zelvan::ToastStyle style, const QString& text) {
                         // Each toast becomes one line of the form "toast <style>: <text>".
                         events.push_back("toast " + zelvan::toastStyleName(style).toStdString() + ": " +
                                          text.toStdString());
                     });
    QObject::connect(&state, &zelvan::ScreenState::replaceRequested, &state,
                     [&events](const QString& screen) { events.push_back("replace " + screen.toStdString()); });
}

// The initializer calls settings.settings(), so settings must be constructed before context.
ScreenFixture::ScreenFixture()
    : context(zelvan::AppServices{
          .settings = &settings.settings(), .backend = &api, .deviceIdentifier = &deviceIdentifier}) {}

} // namespace screentest
