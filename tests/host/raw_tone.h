// A sine tone in the form SDL's disk audio driver reads as its capture input: raw 32-bit float
// mono samples at 48 kHz.
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace host_test {

inline void write_raw_tone(const std::filesystem::path& path, double frequency_hz, int seconds) {
    std::ofstream raw(path, std::ios::binary);
    for (int i = 0; i < 48000 * seconds; ++i) {
        const float sample =
            static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * frequency_hz * i / 48000.0));
        raw.write(reinterpret_cast<const char*>(&sample), sizeof sample);
    }
}

} // namespace host_test
