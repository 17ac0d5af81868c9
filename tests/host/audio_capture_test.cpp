// The sound-card path, on SDL's disk audio driver: it captures from a file of raw samples at
// the pace of real time, as a card would.
#include "host/audio_input.h"
#include "tests/host/raw_tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

void capture_tone_and_check(const std::string& raw_path) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", raw_path.c_str(), 1);
    host::AudioInput input;
    const std::string error = host::open_audio_capture(input, "", 0.1, "");
    if (!error.empty()) {
        std::fprintf(stderr, "open failed: %s\n", error.c_str());
        std::exit(2);
    }
    host::audio_window_edges(input, 0, 200000); // the comparator settles
    long edges = 0;
    for (int i = 0; i < 10; ++i) {
        edges += host::audio_window_edges(input, 200000 + 100000 * i, 100000);
    }
    // 1500 Hz over one second of windows.
    if (std::abs(edges - 1500) > 30) {
        std::fprintf(stderr, "captured %ld edges\n", edges);
        std::exit(1);
    }
    std::fprintf(stderr, "capture level right\n");
    std::exit(0);
}

TEST(AudioCaptureDeathTest, CaptureGivesTheLevelOfTheToneItHears) {
    // A fresh process, so that SDL's audio starts on the disk driver whatever ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto raw_path = std::filesystem::temp_directory_path() /
                          ("noctil-capture-" + std::to_string(::getpid()) + ".raw");
    host_test::write_raw_tone(raw_path, 1500.0, 3);
    EXPECT_EXIT(capture_tone_and_check(raw_path.string()), ::testing::ExitedWithCode(0),
                "capture level right");
    std::filesystem::remove(raw_path);
}

} // namespace
