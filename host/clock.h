// Civil date and time, and the monotonic time that sampling windows are measured on.
// A virtual clock replaces both for simulated runs: it moves only when simulated time
// passes (windows, delays, idle polls), in real time or, when fast, as fast as possible.
#pragma once

#include <cstdint>

namespace host {

struct Platform;

struct DosDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int day_of_week = 0; // 0 = Sunday
};

struct DosTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

struct Clock {
    bool utc = false;
    bool virtual_time = false;
    bool fast = false;
    std::int64_t virtual_start_epoch_s = 0; // civil time at the start, seconds since 1970 as if UTC
    std::int64_t elapsed_us = 0;            // simulated time since the start
    std::int64_t real_start_us = 0;         // monotonic time when the virtual clock started
};

DosDate get_date(Platform& platform);
DosTime get_time(Platform& platform);

// Microseconds on a clock that never jumps: real monotonic time, or the virtual clock.
std::int64_t monotonic_us(Platform& platform);
// Lets simulated time pass (virtual clock) or sleeps until that time (real clock).
void wait_until_us(Platform& platform, std::int64_t monotonic_deadline_us);

} // namespace host
