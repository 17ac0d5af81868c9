#include "station/acquisition/sampling.h"

#include "host/clock.h"
#include "host/platform.h"
#include "host/serial_modem_lines.h"

#include <gtest/gtest.h>

#include <memory>

namespace station {
namespace {

// Modem lines that follow a script: CTS a square wave of so many readings high, then as many
// low; DSR held as told; interrupt counts kept when asked, one transition per half period.
class ScriptedLines final : public host::SerialLineAccess {
  public:
    ScriptedLines(int half_period_readings, bool dsr, bool keep_counts)
        : half_period_(half_period_readings), dsr_(dsr), keep_counts_(keep_counts) {}
    bool set_dtr_rts(bool dtr, bool rts) override {
        dtr_rts_ = (dtr ? 1 : 0) | (rts ? 2 : 0);
        return true;
    }
    std::optional<host::LineStatus> read_lines() override {
        const bool high = (readings_ / half_period_) % 2 == 1;
        ++readings_;
        return host::LineStatus{high, dsr_, false, false};
    }
    std::optional<host::LineCounts> read_counts() override {
        if (!keep_counts_) {
            return std::nullopt;
        }
        // Each call stands for one window's worth of pulses having passed.
        transitions_ += calls_++ % 2 == 1 ? 14 : 0;
        return host::LineCounts{transitions_, 0, 0, 0};
    }
    int dtr_rts_ = 0;

  private:
    int half_period_;
    bool dsr_;
    bool keep_counts_;
    long readings_ = 0;
    long transitions_ = 0;
    long calls_ = 0;
};

struct SamplingBench {
    host::Platform platform;
    StationState st;
    ScriptedLines* lines = nullptr;

    SamplingBench(int half_period, bool dsr, bool keep_counts) {
        host::start_virtual_clock(platform.clock, 0, true);
        auto scripted = std::make_unique<ScriptedLines>(half_period, dsr, keep_counts);
        lines = scripted.get();
        platform.ports.com[1] =
            std::make_unique<host::SerialModemLines>(std::move(scripted), std::string());
        st.platform = &platform;
        st.uart_base = uart_base_for_port("COM2");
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
        bool keep_counts;
        double adjustment;
        int level;
    };
    const Case cases[] = {
        {"square wave, one count per period", 3, false, false, 600, 100},
        {"more than 255 edges", 1, false, false, 1000, 255},
        {"DSR high", 3, true, false, 600, 0},
        {"interrupt counts, 14 transitions", 3, false, true, 600, 7},
        {"empty window", 3, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SamplingBench bench(c.half_period, c.dsr, c.keep_counts);
        bench.st.sampling_adjustment = c.adjustment;
        const std::int64_t before_us = host::monotonic_us(bench.platform);
        EXPECT_EQ(take_window(bench.st), c.level) << "case=" << c.name;
        EXPECT_EQ(host::monotonic_us(bench.platform) - before_us, window_duration_us(c.adjustment))
            << "case=" << c.name;
    }
}

TEST(Sampling, EveryWindowCountsFromZero) {
    SamplingBench bench(5, false, false);
    bench.st.sampling_adjustment = 1000;
    for (int window = 0; window < 4; ++window) {
        EXPECT_EQ(take_window(bench.st), 100) << "window " << window;
    }
}

TEST(Sampling, MissingDeviceIsReportedAndGivesNoLevel) {
    host::Platform platform;
    host::start_virtual_clock(platform.clock, 0, true);
    platform.options.com_devices[0] = "/nonexistent/ttyS0";
    StationState st;
    st.platform = &platform;
    st.uart_base = 1016;
    st.sampling_adjustment = 5000;
    EXPECT_EQ(take_window(st), 0);
    EXPECT_NE(host::com_port(platform, 0).problem().find("/nonexistent/ttyS0 is missing"),
              std::string::npos);
    EXPECT_EQ(host::monotonic_us(platform), 50'000);
}

TEST(Sampling, NoPortGivesNoLevel) {
    host::Platform platform;
    host::start_virtual_clock(platform.clock, 0, true);
    StationState st;
    st.platform = &platform;
    st.uart_base = 9999;
    st.sampling_adjustment = 100;
    EXPECT_EQ(take_window(st), 0);
    EXPECT_EQ(host::monotonic_us(platform), 1000);
}

} // namespace
} // namespace station
