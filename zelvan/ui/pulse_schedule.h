#pragma once

#include <chrono>
#include <vector>

namespace zelvan {

/// One change of a pulsing glow's brightness: from `at` into the period on, it shows `brightness`.
struct PulseFrame {
    std::chrono::milliseconds at;
    double brightness;

    bool operator==(const PulseFrame&) const = default;
};

/// The frames of one period of a glow that swells from `faintest` to `brightest` and back along a cosine
/// ease, quantised into `steps` equal changes each way: a frame only where the eased curve crosses the
/// middle between two of the shown levels. A period starts and ends at the faintest level; its frames lie
/// close together where the curve is steep and far apart near its ends, where the eye sees no change, and
/// there are 2 × steps of them whatever the period's length.
std::vector<PulseFrame> pulseSchedule(std::chrono::milliseconds period, int steps, double faintest,
                                      double brightest);

} // namespace zelvan
