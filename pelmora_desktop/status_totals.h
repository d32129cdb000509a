#pragma once

#include "status_reading.h"
#include "v2ray_status.h"

#include <cstdint>

namespace pelmora {

/// The running totals of one status timer: how far the core's counters grew since the last reset, which
/// happens on every tick whose count is a multiple of 30.
class StatusTotals {
public:
    /// Folds one reading in and gives its sample. `tickCount` is the timer's count when the reading
    /// arrived, not when its run started: runs overlap and may end out of order.
    V2rayStatus apply(const StatusReading& reading, int64_t tickCount);

private:
    int64_t m_previousUpload = 0;
    int64_t m_previousDownload = 0;
    int64_t m_totalUpload = 0;
    int64_t m_totalDownload = 0;
};

} // namespace pelmora
