// Generated receiver audio whose truth is known: a carrier with bursts at other pitches.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace inputs_test {

struct Burst {
    double start_s;
    double length_s;
    double frequency_factor; // the echo moves the audio's frequency, hence the level
};

// 16-bit samples of a carrier (level near 127 in a calibrated window) in a little noise, with
// phase-continuous bursts at other pitches.
inline std::vector<std::int16_t> carrier_with_bursts(int rate_hz, double seconds,
                                                     const std::vector<Burst>& bursts) {
    constexpr double carrier_hz = 2167.0;
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.01);
    const auto total = static_cast<std::size_t>(seconds * rate_hz);
    std::vector<std::int16_t> samples(total);
    double phase = 0;
    for (std::size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / rate_hz;
        double factor = 1.0;
        for (const Burst& burst : bursts) {
            if (t >= burst.start_s && t < burst.start_s + burst.length_s) {
                factor = burst.frequency_factor;
            }
        }
        phase += 2 * std::numbers::pi * carrier_hz * factor / rate_hz;
        samples[i] = static_cast<std::int16_t>(
            std::lround(32767.0 * (0.4 * std::sin(phase) + noise(random))));
    }
    return samples;
}

inline void write_wav(const std::filesystem::path& path, int rate_hz,
                      const std::vector<std::int16_t>& samples) {
    SF_INFO info{};
    info.samplerate = rate_hz;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        throw std::runtime_error(std::string("cannot write ") + path.string() + ": " +
                                 sf_strerror(nullptr));
    }
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// The samples as rtl_fm writes them: signed 16-bit little-endian.
inline std::string raw_s16le(const std::vector<std::int16_t>& samples) {
    std::string bytes;
    bytes.reserve(samples.size() * 2);
    for (const std::int16_t sample : samples) {
        const auto value = static_cast<std::uint16_t>(sample);
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
    }
    return bytes;
}

} // namespace inputs_test
