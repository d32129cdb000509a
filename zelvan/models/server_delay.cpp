/*
 * Classifies a server's measured delay, orders list rows by it and produces the texts the list
 * view shows. A missing value means the server is not measured yet, and a negative one means it is
 * unreachable.
 */
#include "models/server_delay.h"

namespace zelvan {

DelayClass classifyDelay(std::optional<std::int64_t> ping) {
    if (!ping)
        return DelayClass::unknown;
    if (*ping < 0)
        return DelayClass::unreachable;
    // The limit is inclusive: 1000 ms is fast and 1001 ms is slow.
    return *ping <= kFastDelayLimit ? DelayClass::fast : DelayClass::slow;
}

QString delayClassName(DelayClass delayClass) {
    switch (delayClass) {
    case DelayClass::unknown:
        return QStringLiteral("unknown");
    case DelayClass::unreachable:
        return QStringLiteral("unreachable");
    case DelayClass::fast:
        return QStringLiteral("fast");
    case DelayClass::slow:
        break;
    }
    return QStringLiteral("slow");
}

namespace {

/// 0 for measured and reachable, 1 for unreachable, 2 for not measured.
int delayRank(std::optional<std::int64_t> ping) {
    if (!ping)
        return 2;
    return *ping < 0 ? 1 : 0;
}

} // namespace

bool comesBeforeInDelayOrder(std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
    const int rankA = delayRank(a);
    const int rankB = delayRank(b);
    if (rankA != rankB)
        return rankA < rankB;
    // Rows of equal rank other than measured ones compare as equivalent, e.g. -5 and -1, so a
    // stable sort keeps their earlier order.
    return rankA == 0 && *a < *b;
}

QString delayBadgeText(std::optional<std::int64_t> ping) {
    switch (classifyDelay(ping)) {
    case DelayClass::unknown:
        return {};
    case DelayClass::unreachable:
        return QStringLiteral("آفلاین");
    case DelayClass::fast:
    case DelayClass::slow:
        break;
    }
    // Reached only for fast or slow, which classifyDelay returns only when ping holds a value.
    return QString::number(*ping) + QStringLiteral(" ms");
}

std::int64_t keptDelay(std::int64_t testerMilliseconds) {
    // E.g. 305 becomes 152, and -7 becomes -1.
    return testerMilliseconds < 0 ? -1 : testerMilliseconds / 2;
}

} // namespace zelvan
