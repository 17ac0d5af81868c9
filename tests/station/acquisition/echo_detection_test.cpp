#include "station/acquisition/echo_detection.h"

#include "station/acquisition/baselines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace station {
namespace {

struct LevelRun {
    int new_echoes = 0;
    std::vector<int> colors;
};

// The echo state machine and the tallies alone: the baseline stays where the test puts it.
LevelRun run_levels(StationState& st, const std::vector<int>& levels) {
    LevelRun run;
    for (int level : levels) {
        const WindowStep step = classify_window(st.settings, st.detector, level);
        count_window(step, st.tallies);
        run.new_echoes += step.new_echo ? 1 : 0;
        run.colors.push_back(step.trace_color);
    }
    return run;
}

StationState detecting_state(int delay) {
    StationState st;
    st.detector.baseline = 127;
    st.settings.high_threshold = 40;
    st.settings.low_threshold = 30;
    st.settings.delay_windows = delay;
    st.tallies.hour.current_hour = 5;
    return st;
}

TEST(EchoDetection, BandEdges) {
    struct Case {
        int high;
        int low;
        int level;
        bool out;
    };
    const Case cases[] = {
        {40, 30, 87, true},  {40, 30, 88, false},  {40, 30, 156, false}, {40, 30, 157, true},
        {40, 30, 0, true},   {40, 30, 255, true},  {0, 0, 127, true},    {0, 0, 126, true},
        {120, 120, 7, true}, {120, 120, 8, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(out_of_band(127, c.high, c.low, c.level), c.out)
            << "case=" << c.high << "/" << c.low << " level " << c.level;
    }
}

TEST(EchoDetection, ZeroThresholdsHoldOneEchoForever) {
    StationState st = detecting_state(10);
    st.settings.high_threshold = 0;
    st.settings.low_threshold = 0;
    const LevelRun run = run_levels(st, std::vector<int>(50, 127));
    EXPECT_EQ(run.new_echoes, 1);
    EXPECT_EQ(st.detector.echo_windows, 50);
    EXPECT_EQ(st.tallies.minute.ended_echo_windows, 0);
}

TEST(EchoDetection, DelayRules) {
    const int out = 20;
    const int in = 127;
    std::vector<int> delay_ten = {out, in, in, out};
    delay_ten.insert(delay_ten.end(), 10, in);
    // Delay 0 while the first sweep is timed: a burst of 8 windows is one echo of 8 windows,
    // held for the 10 windows the measurement is about to set.
    std::vector<int> timed_sweep(8, out);
    timed_sweep.insert(timed_sweep.end(), 10, in);
    struct Case {
        int delay;
        std::vector<int> levels;
        int new_echoes;
        int recorded; // the minute's ended echo windows at the end
    };
    const Case cases[] = {
        {1, {out, out, out, in, in}, 1, 3},
        {1, {out, in, out, in}, 2, 2},
        {0, timed_sweep, 1, 8},
        {10, delay_ten, 1, 2},
    };
    for (const Case& c : cases) {
        StationState st = detecting_state(c.delay);
        const LevelRun run = run_levels(st, c.levels);
        EXPECT_EQ(run.new_echoes, c.new_echoes) << "case=delay " << c.delay;
        EXPECT_EQ(st.tallies.minute.ended_echo_windows, c.recorded) << "case=delay " << c.delay;
        EXPECT_EQ(st.detector.hold_windows, 0) << "case=delay " << c.delay;
        EXPECT_EQ(st.tallies.hour.echo_count, c.new_echoes) << "case=delay " << c.delay;
        EXPECT_EQ(st.tallies.hour_counts[5], c.new_echoes) << "case=delay " << c.delay;
    }
}

TEST(EchoDetection, DelayTenRecordsOnTheTenthInBandWindowAndColoursTheHold) {
    StationState st = detecting_state(10);
    const LevelRun head = run_levels(st, {20, 127, 127, 20});
    EXPECT_EQ(head.colors, (std::vector<int>{12, 12, 12, 12}));
    const LevelRun tail = run_levels(st, std::vector<int>(9, 127));
    EXPECT_EQ(st.tallies.minute.ended_echo_windows, 0);
    EXPECT_EQ(tail.colors.back(), 12);
    const LevelRun last = run_levels(st, {127, 127});
    EXPECT_EQ(st.tallies.minute.ended_echo_windows, 2);
    EXPECT_EQ(last.colors, (std::vector<int>{10, 10}));
}

TEST(EchoDetection, ManyEchoesInOneMinuteAreAllSummed) {
    StationState st = detecting_state(1);
    for (int i = 0; i < 300; ++i) {
        run_levels(st, {20, 20, 127});
    }
    EXPECT_EQ(st.tallies.minute.echo_count, 300);
    EXPECT_EQ(st.tallies.minute.ended_echo_windows, 600);
}

TEST(EchoDetection, CountsBeyondTheByteRange) {
    StationState st = detecting_state(1);
    for (int i = 0; i < 300; ++i) {
        run_levels(st, {20, 127});
    }
    EXPECT_EQ(st.tallies.hour.echo_count, 300);
    EXPECT_EQ(st.tallies.hour_counts[5], 300);
}

TEST(AdvanceWindow, NormalModeTakesTheSweepMeanAtTheSweepsEndAndStartsAgain) {
    StationState st = detecting_state(10);
    WindowStep step;
    for (int window = 0; window < LevelHistory::sweep_width - 1; ++window) {
        step = advance_window(st.settings, st.detector, st.levels, 100);
        ASSERT_FALSE(step.sweep_ended) << "window " << window;
        ASSERT_FALSE(step.baseline_moved) << "window " << window;
    }
    EXPECT_EQ(st.levels.sweep_pos, 254);
    EXPECT_EQ(st.detector.baseline, 127);
    // The last window is out of band against the old baseline, and joins the new one.
    step = advance_window(st.settings, st.detector, st.levels, 228);
    EXPECT_TRUE(step.new_echo);
    EXPECT_TRUE(step.sweep_ended);
    EXPECT_TRUE(step.baseline_moved);
    EXPECT_EQ(st.detector.baseline, 101); // (254 x 100 + 228) / 255 = 100.50
    EXPECT_EQ(st.levels.levels[254], 228);
    EXPECT_EQ(st.levels.sweep_pos, 0);
}

TEST(AdvanceWindow, CsaModeTakesTheRunningMeanBeforeTheLevelJoinsTheRing) {
    StationState st = detecting_state(3);
    st.settings.csa_mode = true;
    st.levels.levels.fill(0);
    // The ring has Delay + 1 slots; the mean covers slots 0 to Delay - 1.
    const int levels[] = {10, 20, 30, 40, 50};
    const int baselines[] = {0, 3, 10, 10, 23};
    const int slots[] = {1, 2, 3, 0, 1};
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        const WindowStep step = advance_window(st.settings, st.detector, st.levels, levels[i]);
        EXPECT_TRUE(step.baseline_moved) << "window " << i;
        EXPECT_EQ(st.detector.baseline, baselines[i]) << "window " << i;
        EXPECT_EQ(st.levels.ring_slot, slots[i]) << "window " << i;
        EXPECT_EQ(st.levels.levels[static_cast<std::size_t>(slots[i])], levels[i])
            << "window " << i;
    }
    EXPECT_EQ(st.levels.sweep_pos, 5);
}

TEST(Baseline, RunningMeanCoversRingSlotsBelowDelay) {
    LevelHistory levels;
    levels.levels[0] = 100;
    levels.levels[1] = 101;
    levels.levels[2] = 103;
    levels.levels[3] = 250; // the slot being written: not in the mean
    EXPECT_EQ(running_mean_level(levels, 3), 101);
    levels.levels[2] = 104; // 305 / 3 = 101.67
    EXPECT_EQ(running_mean_level(levels, 3), 102);
    EXPECT_EQ(running_mean_level(levels, 0), 127);
}

TEST(Baseline, SweepMeanRoundsHalvesUp) {
    LevelHistory levels;
    for (int i = 0; i < 255; ++i) {
        levels.levels[static_cast<std::size_t>(i)] = 100;
    }
    levels.levels[300] = 255; // beyond the sweep
    EXPECT_EQ(sweep_mean_level(levels), 100);
    for (int i = 0; i < 128; ++i) {
        levels.levels[static_cast<std::size_t>(i)] = 101; // mean 100.502
    }
    EXPECT_EQ(sweep_mean_level(levels), 101);
}

TEST(Baseline, MinuteMeanFluxFollowsTheRecordedBaselines) {
    MinuteTally minute;
    minute.flux_count = 1;
    add_baseline_to_minute(minute, 120);
    add_baseline_to_minute(minute, 125);
    EXPECT_DOUBLE_EQ(minute.flux_sum, 245);
    EXPECT_EQ(minute.mean_flux, 123); // 245 / 2 = 122.5
    EXPECT_EQ(minute.flux_count, 3);
}

} // namespace
} // namespace station
