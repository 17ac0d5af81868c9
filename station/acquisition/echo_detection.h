// Echo detection against the baseline and thresholds, counting, and the sweep-end work.
#pragma once

#include "host/colors.h"
#include "station/core/station_state.h"

namespace station {

inline constexpr int trace_color_quiet = host::color::light_green; // no echo held
inline constexpr int trace_color_echo = host::color::light_red;    // an echo or its hold runs

// What one window did to the echo state.
struct WindowVerdict {
    int trace_color = trace_color_quiet;
    bool new_echo = false;
};

// A level at or below baseline - high or at or above baseline + low is out of band.
bool out_of_band(int baseline, int high_threshold, int low_threshold, int level);
// The echo state machine and counters for one window, without drawing.
WindowVerdict classify_window(StationState& st, int level);
// Classifies one window's level, updates the echo state and counters, redraws the counts
// and the hourly chart on a new echo; returns the trace colour (10 or 12).
int process_window(StationState& st, int level);

// Rounded mean of the CSA ring slots 0 to delay - 1 (127 when delay is 0).
int running_mean_level(const StationState& st);
// Rounded mean of the sweep's 255 levels.
int sweep_mean_level(const StationState& st);
// Takes a new baseline and adds it to the minute's mean flux.
void record_baseline(StationState& st, int baseline);

void update_running_baseline(StationState& st);
void update_sweep_baseline(StationState& st);
void end_of_sweep(StationState& st);
void hour_change(StationState& st);

} // namespace station
