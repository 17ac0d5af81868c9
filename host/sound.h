// The PC speaker and the millisecond delay.
#pragma once

#include <cstdint>

namespace host {

struct Platform;

struct Speaker {
    int frequency_hz = 0;   // 0 = silent
    long tones_started = 0; // counted in headless runs too
    // The SDL audio device, opened at the first tone of a run with a window.
    std::uint32_t audio_device = 0;
    bool audio_unavailable = false;
    double wave_phase = 0; // 0 to 1 through one period of the square wave
};

void sound(Platform& platform, int frequency_hz);
void no_sound(Platform& platform);
// Keeps the audio queue filled while a tone sounds; called as window events are pumped.
void keep_tone_playing(Platform& platform);
void close_speaker(Platform& platform);
// Waits, pumping window events; on the virtual clock it advances simulated time.
void delay_ms(Platform& platform, int milliseconds);

} // namespace host
