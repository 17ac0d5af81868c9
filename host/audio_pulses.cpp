#include "host/audio_pulses.h"

#include <cmath>

namespace host {

namespace {

double smoothing_for(double time_constant_s, int sample_rate_hz) {
    return 1.0 - std::exp(-1.0 / (time_constant_s * sample_rate_hz));
}

} // namespace

PulseComparator make_pulse_comparator(int sample_rate_hz, double hysteresis_fraction) {
    PulseComparator comparator;
    comparator.hysteresis_fraction = hysteresis_fraction;
    comparator.dc_alpha = smoothing_for(0.1, sample_rate_hz);
    comparator.power_alpha = smoothing_for(0.5, sample_rate_hz);
    return comparator;
}

int count_rising_edges(PulseComparator& comparator, const float* samples, std::size_t count) {
    if (count == 0) {
        return 0;
    }
    if (!comparator.primed) {
        double sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            sum += samples[i];
        }
        comparator.dc_level = sum / static_cast<double>(count);
        double power = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double ac = samples[i] - comparator.dc_level;
            power += ac * ac;
        }
        comparator.mean_square = power / static_cast<double>(count);
        comparator.primed = true;
    }
    int edges = 0;
    double dc = comparator.dc_level;
    double mean_square = comparator.mean_square;
    bool high = comparator.high;
    const double dc_alpha = comparator.dc_alpha;
    const double power_alpha = comparator.power_alpha;
    const double fraction = comparator.hysteresis_fraction;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = samples[i];
        dc += (x - dc) * dc_alpha;
        const double ac = x - dc;
        mean_square += (ac * ac - mean_square) * power_alpha;
        // Comparing squares avoids a square root per sample: |ac| > f * rms.
        const double threshold_sq = fraction * fraction * mean_square;
        if (!high) {
            if (ac > 0 && ac * ac > threshold_sq) {
                high = true;
                ++edges;
            }
        } else if (ac < 0 && ac * ac > threshold_sq) {
            high = false;
        }
    }
    comparator.dc_level = dc;
    comparator.mean_square = mean_square;
    comparator.high = high;
    return edges;
}

std::size_t samples_for_window(SampleClock& clock, std::int64_t duration_us) {
    if (duration_us <= 0 || clock.sample_rate_hz <= 0) {
        return 0;
    }
    const std::int64_t scaled = duration_us * clock.sample_rate_hz + clock.remainder_us_times_rate;
    const std::int64_t samples = scaled / 1'000'000;
    clock.remainder_us_times_rate = scaled - samples * 1'000'000;
    return static_cast<std::size_t>(samples);
}

} // namespace host
