/*
 * Formats connection status as text. Each enum value becomes a "Type.value" string, and
 * V2rayStatus becomes one line listing its duration and its four traffic counters. disconnected()
 * hands out a single all-zero status in the disconnected state.
 */
#include "v2ray_status.h"

QString toString(ConnectionState state) {
    switch (state) {
    case ConnectionState::connected:
        return QStringLiteral("ConnectionState.connected");
    case ConnectionState::disconnected:
        return QStringLiteral("ConnectionState.disconnected");
    }
    // A value outside the listed enumerators gives an empty string.
    return {};
}

QString toString(ConnectionType type) {
    switch (type) {
    case ConnectionType::systemProxy:
        return QStringLiteral("ConnectionType.systemProxy");
    }
    // systemProxy is the only type listed; any other value gives an empty string.
    return {};
}

V2rayStatus::V2rayStatus(std::chrono::seconds duration, ConnectionState state, int64_t download, int64_t upload,
                         int64_t totalDownload, int64_t totalUpload) noexcept
    : m_duration(duration), m_state(state), m_download(download), m_upload(upload), m_totalDownload(totalDownload),
      m_totalUpload(totalUpload) {}

const V2rayStatus& V2rayStatus::disconnected() noexcept {
    // The function-local static is built once, on the first call, and every caller gets a
    // reference to that same object.
    static const V2rayStatus sample(std::chrono::seconds(0), ConnectionState::disconnected, 0, 0, 0, 0);
    return sample;
}

namespace {

// Hours without a bound, then minutes, seconds and six decimals: 5 s reads 0:00:05.000000.
QString durationText(std::chrono::seconds duration) {
    const int64_t total = duration.count();
    // The magnitude as unsigned, so that the most negative count does not overflow.
    const uint64_t magnitude = total < 0 ? 0 - static_cast<uint64_t>(total) : static_cast<uint64_t>(total);
    // -3661 s gives magnitude 3661, which is 1 hour, 1 minute and 1 second, and so reads
    // -1:01:01.000000. Hours are not wrapped, so 90000 s reads 25:00:00.000000.
    const uint64_t hours = magnitude / 3600;
    const uint64_t minutes = magnitude / 60 % 60;
    const uint64_t seconds = magnitude % 60;
    // The count holds whole seconds, so the six decimals are always zeros.
    return QStringLiteral("%1%2:%3:%4.000000")
        .arg(total < 0 ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace

QString V2rayStatus::toString() const {
    // The two-argument arg fills %1 and %2 in one pass. ::toString reaches the free function for
    // the state, which this member's own name would otherwise hide.
    return QStringLiteral("V2rayStatus(duration: %1, state: %2, download: %3, upload: %4, totalDownload: %5, "
                          "totalUpload: %6)")
        .arg(durationText(m_duration), ::toString(m_state))
        .arg(m_download)
        .arg(m_upload)
        .arg(m_totalDownload)
        .arg(m_totalUpload);
}
