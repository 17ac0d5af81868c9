// Calibration of the window length, and the scan-time measurement of the first sweep.
#pragma once

#include "station/acquisition/calibration_search.h"
#include "station/core/station_state.h"

#include <string>

namespace station {

enum class CalibrationResult { done, quit, interface_error };

// Takes windows on the chosen port, drawing them, until the search settles, the operator
// quits or no usable signal comes (the interface error screen follows).
CalibrationResult calibrate_sampling(StationState& st);
// No usable signal: the settings keep only the request for a port and the interface error
// screen says why; the next port screen names the port's problem, when the host found one.
void report_interface_error(StationState& st, std::string port_problem = {});
// The first sweep's end: the scan time, the seconds per window and Delay 10 are stored.
void measure_scan_time(StationState& st);

} // namespace station
