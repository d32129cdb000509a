/*
 * Builds one period's brightness frames, timing each level change where the cosine ease crosses
 * the middle between two adjacent levels.
 */
#include "ui/pulse_schedule.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelvan {

namespace {

// Where in the rising half of the period (0 to 0.5) the eased curve (1 - cos 2πp) / 2 reaches `share`.
double risingPhase(double share) {
    return std::acos(1.0 - 2.0 * share) / (2.0 * std::numbers::pi);
}

} // namespace

std::vector<PulseFrame> pulseSchedule(std::chrono::milliseconds period, int steps, double faintest,
                                      double brightest) {
    // Zero or negative steps become one, so the division in level stays defined.
    steps = std::max(steps, 1);
    const auto level = [&](int i) {
        return faintest + (brightest - faintest) * i / steps;
    };
    const auto at = [&](double phase) {
        return std::chrono::milliseconds(std::llround(phase * static_cast<double>(period.count())));
    };
    std::vector<PulseFrame> frames;
    for (int i = 1; i <= steps; ++i)
        frames.push_back({at(risingPhase((i - 0.5) / steps)), level(i)});
    // Falling frames mirror the rising phases about the period's end. With one step and 1000 ms,
    // brightest shows from 250 ms and faintest from 750 ms.
    for (int i = steps; i >= 1; --i)
        frames.push_back({at(1.0 - risingPhase((i - 0.5) / steps)), level(i - 1)});
    return frames;
}

} // namespace zelvan
