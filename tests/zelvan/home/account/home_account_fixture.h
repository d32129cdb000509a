#pragma once

#include "app/app_context.h"
#include "engine_settings.h"
#include "fake_backend.h"
#include "isolated_engine.h"
#include "providers/state_providers.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "screens/home_account.h"
#include "screens/home_state.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

namespace hometest {

using testsupport::isolatedEngine;

/// The events without the connection part's own stores: the whole home screen runs here, and its connection
/// part stops an unusable account's connection whenever the account's flags say so.
inline std::vector<std::string> withoutConnectionFlags(const std::vector<std::string>& events) {
    std::vector<std::string> kept;
    for (const std::string& event : events) {
        if (event.rfind("flag isConnect=", 0) != 0 && event.rfind("flag isConnectWin=", 0) != 0)
            kept.push_back(event);
    }
    return kept;
}

/// A home screen's state over the scripted backend, its account part, and the frame requests it makes.
class HomeAccountFixture {
protected:
    HomeAccountFixture() {
        state = std::make_unique<zelvan::HomeState>(&context);
        QObject::connect(state.get(), &zelvan::ScreenState::toastRequested, state.get(),
                         [this](zelvan::ToastStyle style, const QString& text) {
                             events.push_back("toast " + zelvan::toastStyleName(style).toStdString() + ": " +
                                              text.toStdString());
                         });
        QObject::connect(state.get(), &zelvan::ScreenState::replaceRequested, state.get(),
                         [this](const QString& screen) { events.push_back("replace " + screen.toStdString()); });
    }

    zelvan::HomeAccount& account() { return *state->account(); }

    std::vector<std::string> events;
    testsupport::FakeBackend backend;
    zelvan::BackendRepository api{backend.baseUrl()};
    testsupport::RecordingSettings settings{events};
    QTemporaryDir engineFolder;
    zelvan::StateProviders providers{isolatedEngine(engineFolder)};
    zelvan::AppContext context{
        zelvan::AppServices{.settings = &settings.settings(), .backend = &api, .providers = &providers}};
    std::unique_ptr<zelvan::HomeState> state;
};

} // namespace hometest
