#include "station/acquisition/sampling.h"

#include "host/clock.h"
#include "host/platform.h"
#include "host/serial_modem_lines.h"
#include "station/core/installed_files.h"
#include "tests/station/headless_station.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace station {
namespace {

// Modem lines that follow a script: CTS a square wave of so many readings high, then as many
// low, and DSR held as told. The driver keeps no counts, so the station polls.
class SquareWaveLines final : public host::SerialLineAccess {
  public:
    SquareWaveLines(int half_period_readings, bool dsr)
        : half_period_(half_period_readings), dsr_(dsr) {}
    bool set_dtr_rts(bool dtr, bool rts) override {
        dtr_rts = (dtr ? 1 : 0) | (rts ? 2 : 0);
        return true;
    }
    std::optional<host::LineStatus> read_lines() override {
        const bool high = (readings_ / half_period_) % 2 == 1;
        ++readings_;
        return host::LineStatus{high, dsr_, false, false};
    }
    std::optional<host::LineCounts> read_counts() override { return std::nullopt; }
    int dtr_rts = 0;

  private:
    int half_period_;
    bool dsr_;
    long readings_ = 0;
};

// A driver that keeps interrupt counts: window k of window_us brings levels[k] pulses (two
// transitions each), counted on the platform's clock; CTS is low between pulses.
class CountedPulseLines final : public host::SerialLineAccess {
  public:
    CountedPulseLines(const host::Platform& platform, std::int64_t window_us,
                      std::vector<int> levels)
        : platform_(platform), window_us_(window_us), levels_(std::move(levels)) {}
    bool set_dtr_rts(bool, bool) override { return true; }
    std::optional<host::LineStatus> read_lines() override { return host::LineStatus{}; }
    std::optional<host::LineCounts> read_counts() override {
        const std::int64_t windows_passed = platform_.clock.elapsed_us / window_us_;
        long transitions = 0;
        for (std::int64_t k = 0; k < windows_passed && k < std::ssize(levels_); ++k) {
            transitions += 2L * levels_[static_cast<std::size_t>(k)];
        }
        return host::LineCounts{transitions, 0, 0, 0};
    }

  private:
    const host::Platform& platform_;
    std::int64_t window_us_;
    std::vector<int> levels_;
};

// The station on COM2, the clock at the epoch.
struct SamplingBench : station_test::HeadlessStation {
    SamplingBench() : HeadlessStation("1970-01-01T00:00:00") {
        st.uart_base = uart_base_for_port("COM2");
    }
    template <typename Lines> Lines& wire(std::unique_ptr<Lines> lines) {
        Lines& wired = *lines;
        platform.ports.com[1] =
            std::make_unique<host::SerialModemLines>(std::move(lines), std::string());
        return wired;
    }
};

TEST(Sampling, PortAddresses) {
    struct Case {
        const char* name;
        int base;
        int index;
    };
    const Case cases[] = {
        {"COM1", 1016, 0}, {"COM2", 760, 1}, {"COM3", 1000, 2}, {"COM4", 744, 3},
        {"COM5", 0, -1},   {"*", 0, -1},     {" ", 0, -1},      {"com1", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uart_base_for_port(c.name), c.base) << "case=" << c.name;
        EXPECT_EQ(com_index_for_uart_base(c.base), c.index) << "case=" << c.name;
    }
    EXPECT_EQ(com_index_for_uart_base(9999), -1);
}

TEST(Sampling, WindowIsTenMicrosecondsPerRead) {
    struct Case {
        double adjustment;
        std::int64_t duration_us;
    };
    const Case cases[] = {{1.0, 10}, {5860, 58600}, {128.5, 1290},
                          {0, 0},    {-3, 0},       {59999, 599990}};
    for (const Case& c : cases) {
        EXPECT_EQ(window_duration_us(c.adjustment), c.duration_us) << "case=" << c.adjustment;
    }
}

TEST(Sampling, WindowCountsRisingEdgesAsThe8250Did) {
    struct Case {
        const char* name;
        int half_period;
        bool dsr;
        double adjustment;
        int level;
    };
    const Case cases[] = {
        {"square wave, one count per period", 3, false, 600, 100},
        {"more than 255 edges", 1, false, 1000, 255},
        {"DSR high", 3, true, 600, 0},
        {"empty window", 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        SamplingBench bench;
        bench.wire(std::make_unique<SquareWaveLines>(c.half_period, c.dsr));
        bench.st.sampling_adjustment = c.adjustment;
        const std::int64_t before_us = host::monotonic_us(bench.platform);
        EXPECT_EQ(take_window(bench.st), c.level) << "case=" << c.name;
        EXPECT_EQ(host::monotonic_us(bench.platform) - before_us, window_duration_us(c.adjustment))
            << "case=" << c.name;
    }
}

TEST(Sampling, EveryWindowCountsFromZero) {
    SamplingBench bench;
    bench.wire(std::make_unique<SquareWaveLines>(5, false));
    bench.st.sampling_adjustment = 1000;
    for (int window = 0; window < 4; ++window) {
        EXPECT_EQ(take_window(bench.st), 100) << "window " << window;
    }
}

TEST(Sampling, InterruptCountsGiveTheWindowsPulses) {
    SamplingBench bench;
    bench.wire(std::make_unique<CountedPulseLines>(bench.platform, 5000,
                                                   std::vector<int>{7, 0, 300, 128}));
    bench.st.sampling_adjustment = 500;
    for (int level : {7, 0, 255, 128}) {
        EXPECT_EQ(take_window(bench.st), level);
    }
}

TEST(Sampling, PremeasuredBaselineIsTheRoundedMeanOfFiveWindows) {
    struct Case {
        std::vector<int> levels;
        int baseline;
    };
    const Case cases[] = {{{120, 121, 122, 123, 124}, 122}, {{10, 10, 10, 10, 12}, 10}};
    for (const Case& c : cases) {
        SamplingBench bench;
        ensure_installed_files(bench.st);
        bench.wire(std::make_unique<CountedPulseLines>(bench.platform, 58600, c.levels));
        bench.st.sampling_adjustment = 5860;
        bench.st.high_threshold = 130;
        bench.st.low_threshold = -4;
        premeasure_baseline(bench.st);
        EXPECT_EQ(bench.st.baseline, c.baseline) << "case=" << c.baseline;
        EXPECT_EQ(bench.st.flux_text, std::to_string(c.baseline)) << "case=" << c.baseline;
        EXPECT_EQ(bench.st.high_threshold, 120) << "case=" << c.baseline;
        EXPECT_EQ(bench.st.low_threshold, 0) << "case=" << c.baseline;
        EXPECT_EQ(bench.st.level_buffer[4], c.levels[4]) << "case=" << c.baseline;
    }
}

TEST(Sampling, PowerRaisesAndLowersDtrAndRtsAndLetsTheBoxSettle) {
    SamplingBench bench;
    SquareWaveLines& lines = bench.wire(std::make_unique<SquareWaveLines>(3, false));
    interface_power_on(bench.st);
    EXPECT_EQ(lines.dtr_rts, 3);
    EXPECT_EQ(host::monotonic_us(bench.platform), 1'000'000);
    interface_power_off(bench.st);
    EXPECT_EQ(lines.dtr_rts, 0);
}

TEST(Sampling, UnusableDeviceIsReportedAndGivesNoLevel) {
    struct Case {
        const char* device;
        const char* problem;
    };
    const Case cases[] = {
        {"/nonexistent/ttyS0", "/nonexistent/ttyS0 is missing"},
        {"/dev/null", "/dev/null has no modem lines"},
    };
    for (const Case& c : cases) {
        SamplingBench bench;
        bench.platform.options.com_devices[0] = c.device;
        bench.st.uart_base = 1016;
        bench.st.sampling_adjustment = 5000;
        EXPECT_EQ(take_window(bench.st), 0) << "case=" << c.device;
        EXPECT_NE(host::com_port(bench.platform, 0).problem().find(c.problem), std::string::npos)
            << "case=" << c.device;
        EXPECT_EQ(host::monotonic_us(bench.platform), 50'000) << "case=" << c.device;
    }
}

TEST(Sampling, NoPortGivesNoLevel) {
    SamplingBench bench;
    bench.st.uart_base = 9999;
    bench.st.sampling_adjustment = 100;
    EXPECT_EQ(take_window(bench.st), 0);
    EXPECT_EQ(host::monotonic_us(bench.platform), 1000);
}

} // namespace
} // namespace station
