#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace pelmora {

/// What one run of the statistics reader reported: the core's summed counters and its uptime.
struct StatusReading {
    int64_t upload = 0;
    int64_t download = 0;
    int64_t uptimeSeconds = 0;

    bool operator==(const StatusReading&) const = default;
};

/// Reader output that holds no usable uptime: the reader did not reach the core, stopped after its counter
/// lines, or printed something that is not a number where one belongs.
class StatusOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads the reader's standard error: the last word of the last line is the uptime in seconds; with at
/// least three lines the last words of the first two are the uplink and downlink sums, else both are 0.
/// Raises StatusOutputError when the output ends with a counter line, since then no uptime was printed.
StatusReading parseStatusOutput(const QString& output);

} // namespace pelmora
