#include "host/sound.h"

#include "host/clock.h"
#include "host/display.h"
#include "host/platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

namespace host {

namespace {

constexpr int sample_rate_hz = 44100;
constexpr Sint16 amplitude = 4000;      // a speaker's beep, not a full-scale square
constexpr Uint32 queued_ahead_ms = 100; // enough to cover the gaps between event pumps

// A sound server's socket or a sound card's device node. Without either, SDL's last resort,
// the ALSA library, fills the terminal with errors before it gives up.
bool sound_output_exists() {
    std::error_code error;
    if (std::filesystem::exists("/dev/snd", error) || std::getenv("PULSE_SERVER") != nullptr) {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
        return false;
    }
    const std::filesystem::path folder(runtime);
    return std::filesystem::exists(folder / "pulse" / "native", error) ||
           std::filesystem::exists(folder / "pipewire-0", error);
}

bool open_audio(Speaker& speaker) {
    if (speaker.audio_device != 0) {
        return true;
    }
    if (speaker.audio_unavailable) {
        return false;
    }
    if (!sound_output_exists()) {
        speaker.audio_unavailable = true;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        speaker.audio_unavailable = true; // no sound card: the tones stay silent
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = sample_rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        speaker.audio_unavailable = true;
        return false;
    }
    speaker.audio_device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

} // namespace

void sound(Platform& platform, int frequency_hz) {
    Speaker& speaker = platform.speaker;
    ++speaker.tones_started;
    speaker.frequency_hz = std::max(frequency_hz, 0);
    if (platform.display.headless || !open_audio(speaker)) {
        return;
    }
    SDL_ClearQueuedAudio(speaker.audio_device);
    keep_tone_playing(platform);
}

void no_sound(Platform& platform) {
    Speaker& speaker = platform.speaker;
    speaker.frequency_hz = 0;
    if (speaker.audio_device != 0) {
        SDL_ClearQueuedAudio(speaker.audio_device);
    }
}

void keep_tone_playing(Platform& platform) {
    Speaker& speaker = platform.speaker;
    if (speaker.audio_device == 0 || speaker.frequency_hz <= 0) {
        return;
    }
    constexpr Uint32 wanted_bytes = sample_rate_hz * queued_ahead_ms / 1000 * sizeof(Sint16);
    std::array<Sint16, 1024> chunk{};
    const double step = static_cast<double>(speaker.frequency_hz) / sample_rate_hz;
    while (SDL_GetQueuedAudioSize(speaker.audio_device) < wanted_bytes) {
        for (Sint16& sample : chunk) {
            sample = speaker.wave_phase < 0.5 ? amplitude : static_cast<Sint16>(-amplitude);
            speaker.wave_phase += step;
            speaker.wave_phase -= static_cast<int>(speaker.wave_phase);
        }
        if (SDL_QueueAudio(speaker.audio_device, chunk.data(),
                           static_cast<Uint32>(chunk.size() * sizeof(Sint16))) != 0) {
            return;
        }
    }
}

void close_speaker(Platform& platform) {
    Speaker& speaker = platform.speaker;
    speaker.frequency_hz = 0;
    if (speaker.audio_device != 0) {
        SDL_CloseAudioDevice(speaker.audio_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        speaker.audio_device = 0;
    }
}

void delay_ms(Platform& platform, int milliseconds) {
    const std::int64_t deadline_us =
        monotonic_us(platform) + static_cast<std::int64_t>(std::max(milliseconds, 0)) * 1000;
    if (platform.display.headless) {
        wait_until_us(platform, deadline_us);
        return;
    }
    // With a window, wait in slices so that it keeps being drawn and its events read.
    constexpr std::int64_t slice_us = 10000;
    for (;;) {
        pump_display_events(platform);
        const std::int64_t now_us = monotonic_us(platform);
        if (now_us >= deadline_us) {
            return;
        }
        wait_until_us(platform, std::min(deadline_us, now_us + slice_us));
    }
}

} // namespace host
