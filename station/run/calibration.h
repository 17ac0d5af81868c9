// Calibration of the window length, and the scan-time measurement of the first sweep.
#pragma once

#include "station/acquisition/calibration_search.h"
#include "station/core/station_state.h"

namespace station {

enum class CalibrationResult { done, quit, interface_error };

// Takes windows on the chosen port, drawing them, until the search settles, the operator
// quits or no usable signal comes (the interface error screen follows).
CalibrationResult calibrate_sampling(StationState& st);
// The first sweep's end: the scan time, the seconds per window and Delay 10 are stored.
void measure_scan_time(StationState& st);

} // namespace station
