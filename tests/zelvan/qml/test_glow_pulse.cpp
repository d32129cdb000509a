// The connect button's glow: the frames of one pulse, and when its clock runs at all.
#include "run_task.h"
#include "ui/glow_pulse.h"
#include "ui/pulse_schedule.h"

#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using testsupport::spinUntil;
using zelvan::GlowPulse;

// One schedule case: the pulse period in milliseconds and the number of brightness steps each way.
struct ScheduleCase {
    int periodMs;
    int steps;
};

class PulseScheduleTest : public testing::TestWithParam<ScheduleCase> {};

// Between the faintest 0.2 and the brightest 1.0, each frame moves 0.8 / steps from the one
// before. With 5 steps the brightness goes 0.36, 0.52, 0.68, 0.84, 1.0 and then back down to 0.2,
// in 10 frames at strictly rising times within the period.
TEST_P(PulseScheduleTest, RisesStepByStepToTheBrightestAndFallsBackWithLongHoldsAtBothEnds) {
    const auto [periodMs, steps] = GetParam();
    const milliseconds period(periodMs);
    const auto frames = zelvan::pulseSchedule(period, steps, 0.2, 1.0);
    ASSERT_EQ(frames.size(), std::size_t(2 * steps)) << "two frames a step, whatever the period";

    double shown = 0.2; // where a period starts
    int brightest = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_NEAR(std::abs(frames[i].brightness - shown), 0.8 / steps, 1e-9) << "frame " << i;
        EXPECT_GT(frames[i].at, i == 0 ? 0ms : frames[i - 1].at) << "frame " << i;
        EXPECT_LT(frames[i].at, period) << "frame " << i;
        shown = frames[i].brightness;
        brightest += std::abs(shown - 1.0) < 1e-9;
    }
    EXPECT_EQ(brightest, 1);
    EXPECT_DOUBLE_EQ(frames.back().brightness, 0.2);

    // The ends of the pulse, where the brightness hardly moves, are held longer than any step between.
    const milliseconds holdBrightest = frames[steps].at - frames[steps - 1].at;
    const milliseconds holdFaintest = frames.front().at + period - frames.back().at;
    EXPECT_NEAR(holdBrightest.count(), holdFaintest.count(), 1);
    // Every other gap must be shorter than the brightest hold.
    for (int i = 1; i < 2 * steps; ++i) {
        if (i == steps)
            continue;
        EXPECT_LT(frames[i].at - frames[i - 1].at, holdBrightest) << "frame " << i;
    }
}

// Includes 2 steps, the fewest here, where the brightest hold is one of only four gaps.
INSTANTIATE_TEST_SUITE_P(Periods, PulseScheduleTest,
                         testing::Values(ScheduleCase{1500, 5}, ScheduleCase{1500, 8}, ScheduleCase{1000, 3},
                                         ScheduleCase{1500, 2}));

/// A glow in a shown window, with a short period so that a test sees several pulses soon.
class GlowPulseTest : public testing::Test {
protected:
    // A period of 300 gives several pulses within a test's waits. changes counts every
    // brightnessChanged emission for the step-rate check.
    GlowPulseTest() {
        window.resize(200, 200);
        pulse.setParentItem(window.contentItem());
        pulse.setPeriod(300);
        QObject::connect(&pulse, &GlowPulse::brightnessChanged, [this] { ++changes; });
    }

    // Waits until the window is exposed, so the pulse is tested in a window that is actually
    // shown.
    void show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QQuickWindow window;
    GlowPulse pulse;
    int changes = 0;
};

// Before pulsing, the clock is stopped and the brightness is 0. setPulsing(true) starts the glow
// at its faintest at once, and the loop then waits for two full rises and falls.
TEST_F(GlowPulseTest, PulsesBetweenItsFaintestAndBrightestWhileSeen) {
    show();
    EXPECT_FALSE(pulse.running());
    EXPECT_EQ(pulse.brightness(), 0);
    pulse.setPulsing(true);
    EXPECT_TRUE(pulse.running());
    EXPECT_DOUBLE_EQ(pulse.brightness(), pulse.faintest());
    for (int pulses = 0; pulses < 2; ++pulses) {
        ASSERT_TRUE(spinUntil([&] { return std::abs(pulse.brightness() - pulse.brightest()) < 1e-9; }, 30s));
        ASSERT_TRUE(spinUntil([&] { return std::abs(pulse.brightness() - pulse.faintest()) < 1e-9; }, 30s));
    }
}

TEST_F(GlowPulseTest, StepsNoMoreOftenThanItsSchedule) {
    // Each step repaints the window: a clock that ran at a frame rate instead would show here.
    show();
    QElapsedTimer clock;
    clock.start();
    pulse.setPulsing(true);
    // Waits for four pulses' worth of changes, two per step each, then bounds the count by the
    // periods elapsed plus one. With period 300 and 1250 ms elapsed, periods is about 4.17, so the
    // count may be at most 2 × steps × 6.
    const int wanted = 4 * 2 * pulse.steps();
    ASSERT_TRUE(spinUntil([&] { return changes >= wanted; }, 60s));
    const double periods = double(clock.elapsed()) / pulse.period();
    EXPECT_LE(changes, 2 * pulse.steps() * (std::ceil(periods) + 1)) << "over " << clock.elapsed() << " ms";
}

// One way to hide the glow, with its undo; name becomes the test name.
struct Concealment {
    const char* name;
    std::function<void(QQuickWindow&, GlowPulse&)> conceal;
    std::function<void(QQuickWindow&, GlowPulse&)> reveal;
};

class GlowPulseRestTest : public GlowPulseTest, public testing::WithParamInterface<Concealment> {};

TEST_P(GlowPulseRestTest, RestsWhileItCannotBeSeenAndPulsesAgainAfterwards) {
    show();
    pulse.setPulsing(true);
    // The pulse must be past its faintest before it is concealed, so the later drop to 0 shows
    // that the clock stopped and not that it never started.
    ASSERT_TRUE(spinUntil([&] { return pulse.brightness() > pulse.faintest(); }, 30s));

    GetParam().conceal(window, pulse);
    ASSERT_TRUE(spinUntil([&] { return !pulse.running(); }, 30s));
    // A resting glow shows brightness 0, not its faintest.
    EXPECT_EQ(pulse.brightness(), 0);

    GetParam().reveal(window, pulse);
    ASSERT_TRUE(spinUntil([&] { return pulse.running(); }, 30s));
    ASSERT_TRUE(spinUntil([&] { return pulse.brightness() > pulse.faintest(); }, 30s));
}

// Covers the window hidden, the window minimised, the glow itself invisible, and pulsing switched
// off.
INSTANTIATE_TEST_SUITE_P(
    Ways, GlowPulseRestTest,
    testing::Values(Concealment{"WindowHidden", [](QQuickWindow& w, GlowPulse&) { w.hide(); },
                                [](QQuickWindow& w, GlowPulse&) {
                                    w.show();
                                }},
                    Concealment{"WindowMinimised", [](QQuickWindow& w, GlowPulse&) { w.showMinimized(); },
                                [](QQuickWindow& w, GlowPulse&) {
                                    w.showNormal();
                                }},
                    Concealment{"GlowInvisible", [](QQuickWindow&, GlowPulse& p) { p.setVisible(false); },
                                [](QQuickWindow&, GlowPulse& p) {
                                    p.setVisible(true);
                                }},
                    Concealment{"NotConnected", [](QQuickWindow&, GlowPulse& p) { p.setPulsing(false); },
                                [](QQuickWindow&, GlowPulse& p) {
                                    p.setPulsing(true);
                                }}),
    [](const testing::TestParamInfo<Concealment>& info) { return std::string(info.param.name); });

} // namespace
