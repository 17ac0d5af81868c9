#include "host/audio_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

namespace {

// Below this peak for five seconds the input is taken as silent.
constexpr float silent_peak = 1e-4F;
constexpr float clip_level = 0.999F;

std::string finish_open(AudioInput& input, std::unique_ptr<AudioSource> source,
                        double hysteresis_fraction, const std::string& record_path) {
    std::unique_ptr<AudioRecorder> recorder;
    if (!record_path.empty()) {
        std::string error;
        recorder = open_audio_recorder(record_path, source->sample_rate_hz(), error);
        if (!recorder) {
            return error;
        }
    }
    input.comparator = make_pulse_comparator(source->sample_rate_hz(), hysteresis_fraction);
    input.clock = SampleClock{source->sample_rate_hz(), 0};
    input.source = std::move(source);
    input.recorder = std::move(recorder);
    return {};
}

void watch_loudness(AudioInput& input, const float* samples, std::size_t count) {
    const auto rate = input.clock.sample_rate_hz;
    for (std::size_t i = 0; i < count; ++i) {
        const float magnitude = std::fabs(samples[i]);
        if (magnitude >= clip_level) {
            ++input.clipped_samples;
        }
        input.quiet_samples = magnitude < silent_peak ? input.quiet_samples + 1 : 0;
    }
    input.samples_seen += static_cast<std::int64_t>(count);
    if (!input.reported_silent && input.quiet_samples >= 5LL * rate) {
        std::fprintf(stderr, "noctilv8: the audio input has been silent for 5 s: check the "
                             "receiver's audio cable and the capture level\n");
        input.reported_silent = true;
    }
    // More than 1 % of a second's samples at full scale: the comparator still counts, but
    // the input stage is overdriven.
    if (!input.reported_clipping && input.samples_seen >= rate &&
        input.clipped_samples * 100 > input.samples_seen) {
        std::fprintf(stderr, "noctilv8: the audio input clips: turn the receiver's volume or "
                             "the capture level down\n");
        input.reported_clipping = true;
    }
}

} // namespace

std::string open_audio_file(AudioInput& input, const std::string& path, double hysteresis_fraction,
                            const std::string& record_path) {
    std::string error;
    auto source = open_sndfile_source(path, error);
    if (!source) {
        return error;
    }
    return finish_open(input, std::move(source), hysteresis_fraction, record_path);
}

std::string open_audio_capture(AudioInput& input, const std::string& device_name,
                               double hysteresis_fraction, const std::string& record_path) {
    std::string error;
    auto source = open_sdl_capture_source(device_name, error);
    if (!source) {
        return error;
    }
    return finish_open(input, std::move(source), hysteresis_fraction, record_path);
}

int audio_window_edges(AudioInput& input, std::int64_t duration_us) {
    if (!input.source || input.ended) {
        return 0;
    }
    const std::size_t wanted = samples_for_window(input.clock, duration_us);
    input.samples.resize(std::max(input.samples.size(), wanted));
    const std::size_t got = input.source->read(input.samples.data(), wanted);
    if (got < wanted) {
        input.ended = true;
    }
    if (input.recorder) {
        record_samples(*input.recorder, input.samples.data(), got);
    }
    watch_loudness(input, input.samples.data(), got);
    return count_rising_edges(input.comparator, input.samples.data(), got);
}

} // namespace host
