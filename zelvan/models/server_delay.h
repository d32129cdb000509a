#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace zelvan {

/// How a server's delay is drawn: not measured yet, unreachable (any negative delay), fast or slow.
enum class DelayClass { unknown, unreachable, fast, slow };

/// The class's name as the view reads it: "unknown", "unreachable", "fast" or "slow".
QString delayClassName(DelayClass delayClass);

/// Delays up to this many milliseconds are drawn as fast (green), longer ones as slow (orange).
inline constexpr std::int64_t kFastDelayLimit = 1000;

DelayClass classifyDelay(std::optional<std::int64_t> ping);

/// The delay order of the list: measured delays of 0 or more first, ascending; then the unreachable
/// (negative) ones; then the rows not measured yet. A strict weak order over all rows.
bool comesBeforeInDelayOrder(std::optional<std::int64_t> a, std::optional<std::int64_t> b);

/// The text of the delay badge: "153 ms", or "آفلاین" for an unreachable server, or empty when unmeasured.
QString delayBadgeText(std::optional<std::int64_t> ping);

/// The tester's milliseconds as the list keeps them: -1 stays -1 (as does any negative value), anything
/// else is halved, rounding toward zero.
std::int64_t keptDelay(std::int64_t testerMilliseconds);

} // namespace zelvan
