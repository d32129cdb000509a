#pragma once

#include <QString>
#include <chrono>
#include <cstdint>

namespace zelvan {

/// A byte count in the largest binary unit (B, KB, MB, ... YB; each 1024 of the one before) that keeps the
/// figure at or above 1: "512 B", "1.5 KB", "5.0 MB", "2.0 GB"; one decimal from KB on; "0 B" for 0 and
/// below.
QString formatBytes(std::int64_t bytes);

/// A byte count as whole megabytes (bytes / 1,048,576, rounded down); 0 for 0 and below.
std::int64_t formatBytesBytes(std::int64_t bytes);

/// "HH:MM:SS": whole hours in at least two digits, then minutes and seconds in two; fractions of a second
/// are dropped.
QString formatDuration(std::chrono::microseconds duration);

} // namespace zelvan
