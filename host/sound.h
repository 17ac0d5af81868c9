// The PC speaker and the millisecond delay.
#pragma once

namespace host {

struct Platform;

struct Speaker {
    int frequency_hz = 0;   // 0 = silent
    long tones_started = 0; // counted in headless runs too
};

void sound(Platform& platform, int frequency_hz);
void no_sound(Platform& platform);
// Waits, pumping window events; on the virtual clock it advances simulated time.
void delay_ms(Platform& platform, int milliseconds);

} // namespace host
