// The receiver's audio as the station's input: a sound-card capture or a recording, turned
// into the interface box's CTS pulses in software, optionally kept as a WAV file.
#pragma once

#include "host/audio_pulses.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Where samples come from: a capture device or a recording.
class AudioSource {
  public:
    virtual ~AudioSource() = default;
    // Fills up to `count` mono samples; fewer only at the end of a recording.
    virtual std::size_t read(float* samples, std::size_t count) = 0;
    virtual int sample_rate_hz() const = 0;
    virtual bool real_time() const = 0; // capture: samples arrive as time passes
};

// The --record-audio WAV file (a libsndfile handle on a regular file's descriptor).
struct AudioRecorder {
    void* file = nullptr;
    int fd = -1;
    std::string path;
    AudioRecorder() = default;
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;
};

struct AudioInput {
    std::unique_ptr<AudioSource> source;
    std::unique_ptr<AudioRecorder> recorder;
    PulseComparator comparator{};
    SampleClock clock{};
    std::vector<float> samples;
    bool ended = false; // the recording has no more samples

    // Watch on the input's loudness, reported once each on standard error.
    std::int64_t samples_seen = 0;
    std::int64_t clipped_samples = 0;
    float recent_peak = 0;
    std::int64_t quiet_samples = 0;
    bool reported_silent = false;
    bool reported_clipping = false;

    AudioInput();
    ~AudioInput();
    AudioInput(AudioInput&&) noexcept;
    AudioInput& operator=(AudioInput&&) noexcept;
};

// Each returns a message naming the device or file and what is wrong, or empty when open.
std::string open_audio_file(AudioInput& input, const std::string& path, double hysteresis_fraction,
                            const std::string& record_path);
std::string open_audio_capture(AudioInput& input, const std::string& device_name,
                               double hysteresis_fraction, const std::string& record_path);
std::vector<std::string> list_audio_capture_devices();

// The rising edges in the next window of `duration_us` of audio, timed by the sample clock.
int audio_window_edges(AudioInput& input, std::int64_t duration_us);

// Sample rates and channel counts the converter accepts.
inline constexpr int min_audio_rate_hz = 8000;
inline constexpr int max_audio_rate_hz = 384000;
inline constexpr int max_audio_channels = 8;

// Made by the sources; exposed for tests of the recording path.
std::unique_ptr<AudioSource> open_sndfile_source(const std::string& path, std::string& error);
std::unique_ptr<AudioSource> open_sdl_capture_source(const std::string& device_name,
                                                     std::string& error);
std::unique_ptr<AudioRecorder> open_audio_recorder(const std::string& path, int sample_rate_hz,
                                                   std::string& error);
// Appends samples; a write that fails (a full disk) throws the DOS error 101 naming the file.
void record_samples(AudioRecorder& recorder, const float* samples, std::size_t count);

} // namespace host
