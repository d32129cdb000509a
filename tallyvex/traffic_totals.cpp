#include "traffic_totals.h"

#include <array>

namespace tallyvex {

void TrafficTotals::add(std::string_view counterName, std::int64_t value) {
    constexpr std::string_view separator = ">>>";
    std::array<std::string_view, 4> parts;
    std::size_t found = 0;
    std::string_view rest = counterName;
    while (found < parts.size()) {
        const auto pos = rest.find(separator);
        parts[found++] = rest.substr(0, pos);
        if (pos == std::string_view::npos)
            break;
        rest.remove_prefix(pos + separator.size());
    }
    // The fourth part ends at the next separator, if any: later parts do not matter.
    if (found < parts.size() || parts[2] != "traffic")
        return;
    if (parts[3] == "uplink")
        m_uplink += static_cast<std::uint64_t>(value);
    else if (parts[3] == "downlink")
        m_downlink += static_cast<std::uint64_t>(value);
}

} // namespace tallyvex
