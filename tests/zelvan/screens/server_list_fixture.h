#pragma once

#include "app/app_context.h"
#include "fake_backend.h"
#include "fake_programs.h"
#include "providers/state_providers.h"
#include "recording_settings.h"
#include "repositories/api_repository.h"
#include "screens/server_location_state.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace screentest {

/// One server item of a "getWServers" answer, as the backend sends it.
nlohmann::ordered_json serverItem(const std::string& id, const std::string& oprator, const std::string& link,
                                  const std::string& permium = "Pro", const std::string& status = "true");
/// A vless link to 127.0.0.1 whose remark names the server for the fake delay tester.
std::string testLink(const std::string& remark);

/// A server list screen over the scripted backend, a real engine on fake programs and a real store.
/// The fake delay tester answers each link with the delay stored for its remark (setDelay), or with
/// none, and records in "overlaps" every run that started while another was still running.
class ServerListFixture {
protected:
    ServerListFixture();

    /// A new screen, started, with its requests to the frame recorded in `events`.
    std::unique_ptr<zelvan::ServerLocationState> open();
    /// The delay tester's answer for links with this remark, in tester milliseconds; "hang" never answers.
    void setDelay(const std::string& remark, const std::string& answer);
    /// Names of the rows in display order, and their delays (-2 for none).
    std::vector<std::string> rowNames(zelvan::ServerLocationState& state) const;
    std::vector<long long> rowDelays(zelvan::ServerLocationState& state) const;
    int overlappingTests() const;
    /// Process ids of the testers that were told to hang.
    QStringList hungTesters() const;
    void answerWithServers(const nlohmann::ordered_json& confs);

    std::vector<std::string> events;
    testsupport::FakeBackend backend;
    zelvan::BackendRepository api{backend.baseUrl()};
    testsupport::RecordingSettings settings{events};
    testsupport::FakePrograms programs;
    zelvan::StateProviders providers;
    zelvan::AppContext context;
};

} // namespace screentest
