// The traffic view's texts follow the status samples, each telling the view only when it reads differently:
// a sample arrives every second, and a view that re-lays out unchanged texts repaints for nothing.
#include "app/app_context.h"
#include "providers/state_providers.h"
#include "recording_settings.h"
#include "screens/home_traffic.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using std::chrono::seconds;

// One sample and the change signals it must raise, listed in the loop's collecting order:
// download, upload, duration, connected.
struct Step {
    const char* sample;
    V2rayStatus status;
    std::vector<std::string> changed; // the texts that tell the view
};

TEST(HomeTraffic, EachTextNotifiesOnlyWhenItReadsDifferently) {
    testsupport::RecordingSettings settings;
    zelvan::StateProviders providers;
    zelvan::AppContext context{zelvan::AppServices{.settings = &settings.settings(), .providers = &providers}};
    zelvan::HomeTraffic traffic{context};
    EXPECT_EQ(traffic.downloadText(), QStringLiteral("0 B"));
    EXPECT_EQ(traffic.durationText(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(traffic.connected());

    constexpr std::int64_t mib = 1024 * 1024;
    const auto connected = ConnectionState::connected;
    // The first sample (5 s, 5 MiB) raises download, duration and connected. The next second
    // changes only duration. Adding 1000 bytes still reads 5.0 MB at the same 6 s, so nothing
    // changes. A 2 MiB upload at 7 s changes upload and duration, while the download, back at
    // exactly 5 MiB, reads the same. Disconnecting resets every text.
    const std::vector<Step> steps = {
        {"first sample",
         V2rayStatus(seconds(5), connected, 5 * mib, 0, 5 * mib, 0),
         {"download", "duration", "connected"}},
        {"idle second", V2rayStatus(seconds(6), connected, 5 * mib, 0, 5 * mib, 0), {"duration"}},
        {"growth within the shown decimal", V2rayStatus(seconds(6), connected, 5 * mib + 1000, 0, 0, 0), {}},
        {"upload", V2rayStatus(seconds(7), connected, 5 * mib, 2 * mib, 0, 0), {"upload", "duration"}},
        {"disconnected", V2rayStatus::disconnected(), {"download", "upload", "duration", "connected"}},
    };
    QSignalSpy download(&traffic, &zelvan::HomeTraffic::downloadTextChanged);
    QSignalSpy upload(&traffic, &zelvan::HomeTraffic::uploadTextChanged);
    QSignalSpy duration(&traffic, &zelvan::HomeTraffic::durationTextChanged);
    QSignalSpy connectedSpy(&traffic, &zelvan::HomeTraffic::connectedChanged);
    // Spies are cleared for each step and read right after receiveStatus returns, so the signals
    // must be emitted within that call.
    for (const Step& step : steps) {
        for (QSignalSpy* spy : {&download, &upload, &duration, &connectedSpy})
            spy->clear();
        providers.receiveStatus(step.status);
        std::vector<std::string> changed;
        if (!download.isEmpty())
            changed.push_back("download");
        if (!upload.isEmpty())
            changed.push_back("upload");
        if (!duration.isEmpty())
            changed.push_back("duration");
        if (!connectedSpy.isEmpty())
            changed.push_back("connected");
        EXPECT_EQ(changed, step.changed) << step.sample;
    }
    EXPECT_EQ(traffic.uploadText(), QStringLiteral("0 B"));
    EXPECT_EQ(traffic.durationText(), QStringLiteral("00:00:00"));
}

} // namespace
