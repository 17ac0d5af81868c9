// Echo detection against the baseline and thresholds, counting, and the sweep-end work.
#pragma once

#include "station/core/station_state.h"

namespace station {

// Classifies one window's level, updates the echo state and counters; returns the trace
// colour (10 or 12).
int process_window(StationState& st, int level);
void update_running_baseline(StationState& st);
void update_sweep_baseline(StationState& st);
void end_of_sweep(StationState& st);
void hour_change(StationState& st);

} // namespace station
