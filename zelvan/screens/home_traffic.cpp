/*
 * Shows the status provider's latest sample as download, upload and duration texts and counts the
 * traffic the usage report has not carried yet. The constructor subscribes to status changes when
 * providers exist and shows the current status once. Each change folds in a sample only while
 * connected, then refreshes the texts through change().
 */
#include "screens/home_traffic.h"

#include "app/app_context.h"
#include "providers/state_providers.h"
#include "providers/traffic_format.h"

namespace zelvan {

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

// With previous 300 and current 500 the growth is 200; with previous 300 and current 100 the
// counter fell, so all 100 count as new-core traffic.
std::int64_t growth(std::int64_t current, std::int64_t previous) {
    return current >= previous ? current - previous : current;
}

// Assigns and emits only on a real difference, calling the signal through its member pointer.
template <typename Value, typename Signal>
void change(HomeTraffic* traffic, Value& field, Value value, Signal changed) {
    if (field == value)
        return;
    field = std::move(value);
    emit(traffic->*changed)();
}

} // namespace

HomeTraffic::HomeTraffic(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {
    if (StateProviders* providers = m_context.providers())
        connect(providers, &StateProviders::statusChanged, this, &HomeTraffic::onStatusChanged);
    showStatus();
}

void HomeTraffic::onStatusChanged() {
    const V2rayStatus& status = m_context.providers()->status();
    if (status.state() == ConnectionState::connected)
        addSample(status.download(), status.upload());
    showStatus();
}

void HomeTraffic::showStatus() {
    const StateProviders* providers = m_context.providers();
    // Without providers the disconnected status is shown, so the texts still get values.
    const V2rayStatus& status = providers ? providers->status() : V2rayStatus::disconnected();
    change(this, m_downloadText, formatBytes(status.download()), &HomeTraffic::downloadTextChanged);
    change(this, m_uploadText, formatBytes(status.upload()), &HomeTraffic::uploadTextChanged);
    change(this, m_durationText, formatDuration(status.duration()), &HomeTraffic::durationTextChanged);
    change(this, m_connected, status.state() == ConnectionState::connected, &HomeTraffic::connectedChanged);
}

void HomeTraffic::addSample(std::int64_t download, std::int64_t upload) {
    m_unreportedBytes += growth(download, m_previousDownload) + growth(upload, m_previousUpload);
    m_previousDownload = download;
    m_previousUpload = upload;
}

std::int64_t HomeTraffic::takeUnreportedMegabytes() {
    // For 2.5 MB (2621440 bytes) this returns 2 and keeps 524288 bytes for the next report.
    const std::int64_t megabytes = m_unreportedBytes / kMegabyte;
    m_unreportedBytes -= megabytes * kMegabyte;
    return megabytes;
}

} // namespace zelvan
