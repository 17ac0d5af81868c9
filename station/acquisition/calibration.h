// Calibration of the window length and the scan-time measurement.
#pragma once

#include "station/core/station_state.h"

namespace station {

enum class CalibrationResult { done, quit, interface_error };

CalibrationResult calibrate_sampling(StationState& st);
void measure_scan_time(StationState& st);

} // namespace station
