// The software interface box must keep far ahead of real time: one minute of 48 kHz audio
// through the converter in at most 0.3 s (200 times real time).
#include "host/audio_pulses.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

} // namespace
