#include "status_totals.h"

namespace pelmora {

namespace {

constexpr int64_t ticksPerReset = 30;

// The reader's sums wrap on overflow, so the growth between two of them is taken the same way.
int64_t wrappingGrowth(int64_t total, int64_t current, int64_t previous) {
    return static_cast<int64_t>(static_cast<uint64_t>(total) + static_cast<uint64_t>(current) -
                                static_cast<uint64_t>(previous));
}

} // namespace

V2rayStatus StatusTotals::apply(const StatusReading& reading, int64_t tickCount) {
    m_totalUpload = wrappingGrowth(m_totalUpload, reading.upload, m_previousUpload);
    m_totalDownload = wrappingGrowth(m_totalDownload, reading.download, m_previousDownload);
    if (tickCount % ticksPerReset == 0) {
        m_totalUpload = 0;
        m_totalDownload = 0;
    }
    m_previousUpload = reading.upload;
    m_previousDownload = reading.download;
    return V2rayStatus(std::chrono::seconds(reading.uptimeSeconds), ConnectionState::connected, reading.download,
                       reading.upload, m_totalDownload, m_totalUpload);
}

} // namespace pelmora
