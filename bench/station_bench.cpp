// The station's own speed goals: one main-loop pass without its window, and a whole
// simulated observing day run as a process on the virtual clock.
#include "host/platform.h"
#include "station/core/installed_files.h"
#include "station/run/main_loop.h"
#include "station/run/startup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

// A calibrated station on COM1, without and with recording.
constexpr const char* calibrated_settings =
    "COM1\r\n  5859\r\n40\r\n35\r\nNO FILE\r\n15\r\n 5.8593750000E-02\r\n10\r\nGB\r\nNO FILE\r\n";
constexpr const char* recording_settings =
    "COM1\r\n  5859\r\n40\r\n35\r\nRAW\r\n15\r\n 5.8593750000E-02\r\n10\r\nGB\r\nRAW\r\n";

std::filesystem::path fresh_folder(const char* what, const char* settings) {
    std::random_device random;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string("noctil-bench-") + what + "-" + std::to_string(random()));
    std::filesystem::create_directories(folder / "noctilv8");
    std::ofstream(folder / "noctilv8" / "nv8.CFG", std::ios::binary) << settings;
    std::ofstream(folder / "noctilv8" / "OBSERVER.CFG", std::ios::binary)
        << "[FIRST NAME]\r\nAnne\r\n[NAME]\r\nObserver\r\n";
    return folder;
}

// A box that lets the window's time pass at once and gives a level of 127 with a dip to 20
// every 300 windows, so sweep ends, echoes and minute lines all occur.
class InstantBox : public host::ModemLines {
  public:
    void write_modem_control(host::Platform&, std::uint8_t) override {}
    host::ModemWindow sample_window(host::Platform& platform, std::int64_t duration_us) override {
        platform.clock.elapsed_us += duration_us;
        return {++windows_ % 300 == 0 ? 20 : 127, false};
    }
    std::string problem() const override { return {}; }
    long windows_ = 0;
};

void main_loop_pass_without_window(benchmark::State& state) {
    const std::filesystem::path folder = fresh_folder("pass", calibrated_settings);
    host::Platform platform;
    platform.drives.drive_c = folder;
    host::start_virtual_clock(platform.clock, *host::parse_civil_time("2027-01-31T12:00:00"), true);
    platform.ports.com[0] = std::make_unique<InstantBox>();
    std::FILE* console = std::tmpfile();
    platform.console.out = console;
    auto st = std::make_unique<station::StationState>();
    st->platform = &platform;
    station::ensure_installed_files(platform.drives);
    station::open_station_screen(*st);
    if (station::begin_observing(*st)) {
        state.SkipWithError("observing ended before acquisition");
    }
    for (auto _ : state) {
        if (station::run_main_loop_pass(*st)) {
            state.SkipWithError("the main loop ended");
            break;
        }
    }
    std::fclose(console);
    std::filesystem::remove_all(folder);
}
BENCHMARK(main_loop_pass_without_window);

// The goal is 3 s for the day, start-up and every file included; with recording on, the RAW
// and NDX files of all 24 hours are written too.
void observing_day_whole_process(benchmark::State& state, const char* settings) {
    const std::filesystem::path folder = fresh_folder("day", settings);
    std::ofstream(folder / "day.script") << "until 2027-02-01T00:00:05\nclick 195 30\n";
    const std::string command = std::string(NOCTIL_STATION_BINARY) +
                                " --headless --simulate=seed=7 --clock 2027-01-31T00:00:00"
                                " --fast --drive-c '" +
                                folder.string() + "' --script '" +
                                (folder / "day.script").string() + "' > /dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the station did not end normally");
            break;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(observing_day_whole_process, logs_and_tables, calibrated_settings)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_CAPTURE(observing_day_whole_process, recording_raw, recording_settings)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
