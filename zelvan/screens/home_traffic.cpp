#include "screens/home_traffic.h"

#include "app/app_context.h"
#include "providers/state_providers.h"
#include "providers/traffic_format.h"

namespace zelvan {

namespace {

constexpr std::int64_t kMegabyte = 1024 * 1024;

std::int64_t growth(std::int64_t current, std::int64_t previous) {
    return current >= previous ? current - previous : current;
}

} // namespace

HomeTraffic::HomeTraffic(AppContext& context, QObject* parent) : QObject(parent), m_context(context) {
    if (StateProviders* providers = m_context.providers())
        connect(providers, &StateProviders::statusChanged, this, &HomeTraffic::onStatusChanged);
}

void HomeTraffic::onStatusChanged() {
    const V2rayStatus& status = m_context.providers()->status();
    if (status.state() == ConnectionState::connected)
        addSample(status.download(), status.upload());
    emit sampleChanged();
}

void HomeTraffic::addSample(std::int64_t download, std::int64_t upload) {
    m_unreportedBytes += growth(download, m_previousDownload) + growth(upload, m_previousUpload);
    m_previousDownload = download;
    m_previousUpload = upload;
}

std::int64_t HomeTraffic::takeUnreportedMegabytes() {
    const std::int64_t megabytes = m_unreportedBytes / kMegabyte;
    m_unreportedBytes -= megabytes * kMegabyte;
    return megabytes;
}

QString HomeTraffic::downloadText() const {
    const StateProviders* providers = m_context.providers();
    return formatBytes(providers ? providers->status().download() : 0);
}

QString HomeTraffic::uploadText() const {
    const StateProviders* providers = m_context.providers();
    return formatBytes(providers ? providers->status().upload() : 0);
}

QString HomeTraffic::durationText() const {
    const StateProviders* providers = m_context.providers();
    return formatDuration(providers ? providers->status().duration() : std::chrono::seconds(0));
}

bool HomeTraffic::connected() const {
    const StateProviders* providers = m_context.providers();
    return providers && providers->status().state() == ConnectionState::connected;
}

} // namespace zelvan
