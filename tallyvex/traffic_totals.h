#pragma once

#include <cstdint>
#include <string_view>

namespace tallyvex {

/// Running sums of the core's "traffic" counters; both wrap around like the core's own 64-bit counters.
class TrafficTotals {
public:
    /// Counts a counter named like "inbound>>>mixed-in>>>traffic>>>uplink" into the matching sum.
    void add(std::string_view counterName, std::int64_t value);

    std::int64_t uplink() const { return static_cast<std::int64_t>(m_uplink); }
    std::int64_t downlink() const { return static_cast<std::int64_t>(m_downlink); }

private:
    // Unsigned, so that overflow wraps instead of being undefined.
    std::uint64_t m_uplink = 0;
    std::uint64_t m_downlink = 0;
};

} // namespace tallyvex
