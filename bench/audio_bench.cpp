// The software interface box must keep far ahead of real time: one minute of 48 kHz audio
// through the converter in at most 0.3 s (200 times real time).
#include "host/audio_input.h"
#include "host/audio_pulses.h"
#include "tests/host/raw_tone.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <vector>

namespace {

void BM_ConvertOneMinuteAt48kHz(benchmark::State& state) {
    constexpr int rate = 48000;
    std::vector<float> minute(static_cast<std::size_t>(60 * rate));
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0F, 0.02F);
    for (std::size_t i = 0; i < minute.size(); ++i) {
        minute[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 2167.0 *
                                                      static_cast<double>(i) / rate)) +
                    noise(random);
    }
    for (auto _ : state) {
        auto comparator = host::make_pulse_comparator(rate, 0.1);
        host::SampleClock clock{rate, 0};
        std::size_t pos = 0;
        long edges = 0;
        // Windows of 58.6 ms, as the calibrated station takes them.
        while (true) {
            const auto n = host::samples_for_window(clock, 58594);
            if (pos + n > minute.size()) {
                break;
            }
            edges += host::count_rising_edges(comparator, minute.data() + pos, n);
            pos += n;
        }
        benchmark::DoNotOptimize(edges);
    }
    state.SetLabel("goal: <= 300 ms per minute of audio");
}
BENCHMARK(BM_ConvertOneMinuteAt48kHz)->Unit(benchmark::kMillisecond);

double process_cpu_s() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Capture while observing must leave the machine free: at most 5 % of one core. SDL's disk
// driver stands in for the sound card here (unless the process already started SDL audio on a
// real card); it delivers at the pace of real time, so the process's CPU time (all threads)
// over the wall time is the share a capture costs.
void BM_RealTimeCaptureCpuShare(benchmark::State& state) {
    const auto raw_path = std::filesystem::temp_directory_path() /
                          ("noctil-capture-bench-" + std::to_string(::getpid()) + ".raw");
    host_test::write_raw_tone(raw_path, 2167.0, 8);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", raw_path.c_str(), 1);
    double share = 0;
    for (auto _ : state) {
        host::AudioInput input;
        const std::string error = host::open_audio_capture(input, "", 0.1, "");
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
        const double cpu_start = process_cpu_s();
        const auto wall_start = std::chrono::steady_clock::now();
        long edges = 0;
        for (int window = 0; window < 85; ++window) { // about 5 s of 58.6 ms windows
            edges += host::audio_window_edges(input, 58594 * window, 58594);
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
        share = (process_cpu_s() - cpu_start) / wall.count();
        benchmark::DoNotOptimize(edges);
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILEIN");
    std::filesystem::remove(raw_path);
    state.counters["cpu_percent_of_one_core"] = 100 * share;
    state.SetLabel("goal: <= 5 % of one core");
}
BENCHMARK(BM_RealTimeCaptureCpuShare)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
