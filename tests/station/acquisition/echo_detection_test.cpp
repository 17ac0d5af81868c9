#include "station/acquisition/echo_detection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace station {
namespace {

struct LevelRun {
    int new_echoes = 0;
    std::vector<int> colors;
};

LevelRun run_levels(StationState& st, const std::vector<int>& levels) {
    LevelRun run;
    for (int level : levels) {
        const WindowVerdict verdict = classify_window(st, level);
        run.new_echoes += verdict.new_echo ? 1 : 0;
        run.colors.push_back(verdict.trace_color);
    }
    return run;
}

StationState detecting_state(int delay) {
    StationState st;
    st.baseline = 127;
    st.high_threshold = 40;
    st.low_threshold = 30;
    st.delay = delay;
    st.current_hour = 5;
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
    st.high_threshold = 0;
    st.low_threshold = 0;
    const LevelRun run = run_levels(st, std::vector<int>(50, 127));
    EXPECT_EQ(run.new_echoes, 1);
    EXPECT_EQ(st.echo_length, 50);
    EXPECT_EQ(st.minute_lengths_pending, 0);
}

TEST(EchoDetection, DelayRules) {
    const int out = 20;
    const int in = 127;
    std::vector<int> delay_ten = {out, in, in, out};
    delay_ten.insert(delay_ten.end(), 10, in);
    struct Case {
        int delay;
        std::vector<int> levels;
        int new_echoes;
        int recorded; // minute_lengths_pending at the end
    };
    const Case cases[] = {
        {1, {out, out, out, in, in}, 1, 3},
        {1, {out, in, out, in}, 2, 2},
        {0, {out, out, in, out}, 3, 0},
        {10, delay_ten, 1, 2},
    };
    for (const Case& c : cases) {
        StationState st = detecting_state(c.delay);
        const LevelRun run = run_levels(st, c.levels);
        EXPECT_EQ(run.new_echoes, c.new_echoes) << "case=delay " << c.delay;
        EXPECT_EQ(st.minute_lengths_pending, c.recorded) << "case=delay " << c.delay;
        EXPECT_EQ(st.hold, 0) << "case=delay " << c.delay;
        EXPECT_EQ(st.hour_echo_count, c.new_echoes) << "case=delay " << c.delay;
        EXPECT_EQ(st.hour_counts[5], c.new_echoes) << "case=delay " << c.delay;
    }
}

TEST(EchoDetection, DelayTenRecordsOnTheTenthInBandWindowAndColoursTheHold) {
    StationState st = detecting_state(10);
    const LevelRun head = run_levels(st, {20, 127, 127, 20});
    EXPECT_EQ(head.colors, (std::vector<int>{12, 12, 12, 12}));
    const LevelRun tail = run_levels(st, std::vector<int>(9, 127));
    EXPECT_EQ(st.minute_lengths_pending, 0);
    EXPECT_EQ(tail.colors.back(), 12);
    const LevelRun last = run_levels(st, {127, 127});
    EXPECT_EQ(st.minute_lengths_pending, 2);
    EXPECT_EQ(last.colors, (std::vector<int>{10, 10}));
}

TEST(EchoDetection, ManyEchoesInOneMinuteAreAllSummed) {
    StationState st = detecting_state(1);
    for (int i = 0; i < 300; ++i) {
        run_levels(st, {20, 20, 127});
    }
    EXPECT_EQ(st.minute_echo_count, 300);
    EXPECT_EQ(st.minute_lengths_pending, 600);
}

TEST(EchoDetection, CountsBeyondTheByteRange) {
    StationState st = detecting_state(1);
    for (int i = 0; i < 300; ++i) {
        run_levels(st, {20, 127});
    }
    EXPECT_EQ(st.hour_echo_count, 300);
    EXPECT_EQ(st.hour_counts[5], 300);
}

TEST(Baseline, RunningMeanCoversRingSlotsBelowDelay) {
    StationState st;
    st.delay = 3;
    st.level_buffer[0] = 100;
    st.level_buffer[1] = 101;
    st.level_buffer[2] = 103;
    st.level_buffer[3] = 250; // the slot being written: not in the mean
    EXPECT_EQ(running_mean_level(st), 101);
    st.level_buffer[2] = 104; // 305 / 3 = 101.67
    EXPECT_EQ(running_mean_level(st), 102);
    st.delay = 0;
    EXPECT_EQ(running_mean_level(st), 127);
}

TEST(Baseline, SweepMeanRoundsHalvesUp) {
    StationState st;
    st.level_buffer.fill(0);
    for (int i = 0; i < 255; ++i) {
        st.level_buffer[static_cast<std::size_t>(i)] = 100;
    }
    st.level_buffer[300] = 255; // beyond the sweep
    EXPECT_EQ(sweep_mean_level(st), 100);
    for (int i = 0; i < 128; ++i) {
        st.level_buffer[static_cast<std::size_t>(i)] = 101; // mean 100.502
    }
    EXPECT_EQ(sweep_mean_level(st), 101);
}

TEST(Baseline, MinuteMeanFluxFollowsTheRecordedBaselines) {
    StationState st;
    st.flux_count = 1;
    record_baseline(st, 120);
    ++st.flux_count;
    record_baseline(st, 125);
    EXPECT_EQ(st.baseline, 125);
    EXPECT_EQ(st.flux_text, "125");
    EXPECT_DOUBLE_EQ(st.flux_sum, 245);
    EXPECT_EQ(st.minute_mean_flux, 123); // 245 / 2 = 122.5
}

} // namespace
} // namespace station
