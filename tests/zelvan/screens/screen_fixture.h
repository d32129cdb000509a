#pragma once

#include "app/app_context.h"
#include "app/screen_state.h"
#include "fake_backend.h"
#include "platform/device_identifier.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace screentest {

using testsupport::RecordingSettings;

/// A device identifier that answers with a text, fails, or answers only after a while.
class ScriptedDeviceIdentifier final : public zelvan::DeviceIdentifier {
public:
    std::optional<QString> id = QStringLiteral("machine-1");
    std::chrono::milliseconds delay{0};
    QCoro::Task<QString> identifier() override;
};

/// An accepted sign-in answer with the result word `result`: user "ali", password "pw-from-backend".
nlohmann::ordered_json signInAnswer(const char* result);

/// The event lists joined in order.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts);

/// Records a screen's requests to the frame into the event list.
void recordRequests(zelvan::ScreenState& state, std::vector<std::string>& events);

class ScreenFixture {
protected:
    ScreenFixture();

    std::vector<std::string> events;
    testsupport::FakeBackend backend;
    zelvan::BackendRepository api{backend.baseUrl()};
    RecordingSettings settings{events};
    ScriptedDeviceIdentifier deviceIdentifier;
    zelvan::AppContext context;
};

} // namespace screentest
