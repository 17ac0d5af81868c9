// The acquisition's share of the main loop: one pass without the window itself, and the
// sweep-end sequence with a minute line and a ten-minute flush.
#include "host/clock.h"
#include "host/platform.h"
#include "station/acquisition/echo_detection.h"
#include "station/acquisition/live_display.h"
#include "station/acquisition/minute_log.h"
#include "station/acquisition/raw_recording.h"
#include "station/acquisition/sampling.h"
#include "station/core/installed_files.h"
#include "station/core/station_paths.h"
#include "station/screens/main_frame.h"
#include "station/screens/screen_services.h"
#include "tests/station/headless_station.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct BenchStation : station_test::HeadlessStation {
    BenchStation() : HeadlessStation("2027-01-31T12:10:30") {
        platform.options.headless = true;
        st.language = "GB";
        st.flux_count = 1;
        station::ensure_installed_files(st);
        station::build_main_screen(st);
        st.dat_file_name = "31012027.dat";
        st.raw_file_name = "31012712.RAW";
        st.ndx_file_name = "31012712.NDX";
        host::TextWriter log = host::create_text(
            platform.drives, station::dos_file(station::dat_dir, st.dat_file_name));
        host::close_text(log);
        st.record_raw = true;
        station::open_raw_files(st);
        st.baseline = 127;
        st.high_threshold = 40;
        st.low_threshold = 30;
        st.delay = 10;
        st.scan_time = 15;
        st.seconds_per_window = 15 / 256.0;
        st.scan_time_known = true;
        st.current_hour = 12;
    }
    ~BenchStation() { station::close_raw_file(st); }
};

// Mostly quiet levels with an echo now and then.
std::vector<int> sample_levels() {
    std::vector<int> levels(4096);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        levels[i] = 125 + static_cast<int>(i * 7 % 5);
        if (i % 300 < 12) {
            levels[i] = 60;
        }
    }
    return levels;
}

void BM_MainLoopPassWithoutWindow(benchmark::State& state) {
    BenchStation bench;
    station::StationState& st = bench.st;
    const std::vector<int> levels = sample_levels();
    std::size_t next = 0;
    for (auto _ : state) {
        const int level = levels[next];
        next = (next + 1) % levels.size();
        station::draw_threshold_lines(st);
        station::draw_trace_segment(st, station::process_window(st, level));
        st.prev_pos = st.sweep_pos;
        st.prev_level = level;
        st.level_buffer[static_cast<std::size_t>(st.sweep_pos)] = level;
        station::write_raw_byte(st, level);
        if (++st.sweep_pos == station::StationState::sweep_width) {
            st.sweep_pos = 0;
            st.prev_pos = 0;
        }
        station::poll_pointer(st);
        benchmark::DoNotOptimize(st.pointer);
    }
}
BENCHMARK(BM_MainLoopPassWithoutWindow);

void BM_EndOfSweepWithMinuteLineAndFlush(benchmark::State& state) {
    BenchStation bench;
    station::StationState& st = bench.st;
    st.level_buffer.fill(127);
    for (auto _ : state) {
        // Nine lines wait and the clock stands at a mark minute that has not been flushed.
        for (int minute = 0; minute < 9; ++minute) {
            st.minute_lines.lines[static_cast<std::size_t>(minute)] =
                station::format_minute_line(12, minute + 1, 20, st.seconds_per_window, 3, 127);
        }
        st.minute_lines.count = 9;
        st.minute_lines.flushed_this_mark = false;
        st.last_minute = 9;
        st.minute_lengths_pending = 12;
        st.minute_echo_count = 2;
        st.sweep_pos = station::StationState::sweep_width;
        station::end_of_sweep(st);
        benchmark::DoNotOptimize(st.minute_lines.count);
    }
}
BENCHMARK(BM_EndOfSweepWithMinuteLineAndFlush)->Unit(benchmark::kMicrosecond);

// One window from the simulated box on the fast virtual clock: a simulated day is about
// 1.47 million of them.
void BM_SimulatedWindow(benchmark::State& state) {
    host::Platform platform;
    host::start_virtual_clock(platform.clock, *host::parse_civil_time("2027-01-31T05:00:00"), true);
    platform.options.simulate = "seed=3";
    station::StationState st;
    st.platform = &platform;
    st.uart_base = station::uart_base_for_port("COM1");
    st.sampling_adjustment = 5860;
    host::com_port(platform, 0).write_modem_control(platform, 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(station::take_window(st));
    }
}
BENCHMARK(BM_SimulatedWindow);

} // namespace
