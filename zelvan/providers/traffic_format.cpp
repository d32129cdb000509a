/*
 * Turns byte counts and durations into the short texts the client shows.
 */
#include "providers/traffic_format.h"

#include <algorithm>
#include <array>

namespace zelvan {

namespace {

constexpr std::array<const char*, 9> kUnits = {"B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
constexpr std::int64_t kMebibyte = 1024 * 1024;

} // namespace

QString formatBytes(std::int64_t bytes) {
    if (bytes <= 0)
        return QStringLiteral("0 B");
    // Whole-number steps rather than logarithms: a logarithm lands just below a unit's boundary for
    // some exact powers of 1024.
    std::size_t unit = 0;
    std::int64_t unitSize = 1;
    // Each step needs at least 1024 of the next unit, so unitSize*1024 never exceeds bytes and
    // cannot overflow. The loop also stops at the last unit.
    while (unit + 1 < kUnits.size() && bytes / unitSize >= 1024) {
        unitSize *= 1024;
        ++unit;
    }
    // Values below 1024 bytes are shown as whole numbers with no decimal.
    if (unit == 0)
        return QString::number(bytes) + QStringLiteral(" B");
    // For 1536 bytes the loop stops at unitSize 1024, which gives "1.5 KB".
    const double value = static_cast<double>(bytes) / static_cast<double>(unitSize);
    return QString::number(value, 'f', 1) + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

std::int64_t formatBytesBytes(std::int64_t bytes) {
    // For example, 3,145,727 bytes gives 2.
    return bytes <= 0 ? 0 : bytes / kMebibyte;
}

QString formatDuration(std::chrono::microseconds duration) {
    using namespace std::chrono;
    // duration_cast truncates, so 1.9 s counts as 1, and negative durations become 0.
    const std::int64_t total = std::max<std::int64_t>(0, duration_cast<seconds>(duration).count());
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = (total % 3600) / 60;
    const std::int64_t secs = total % 60;
    // 3725 s gives "01:02:05". 360000 s gives "100:00:00", since the width is only a minimum.
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

} // namespace zelvan
