// Calibration of the window length and the scan-time measurement.
#pragma once

#include "station/core/station_state.h"

namespace station {

enum class CalibrationResult { done, quit, interface_error };

// The search for the window length: averages of length + 1 windows steer the adjustment
// until the average settles between 130 and 135 in the fine phase.
struct CalibrationSearch {
    double adjustment = 128;
    double sum = 0;
    double average = 0;
    int windows = 0;
    int length = 5;
    bool fine = false;
};

enum class CalibrationStep {
    window_added, // no average yet
    adjusted,     // a new average moved the adjustment
    done,
    interface_error
};

inline constexpr double calibration_limit = 60000;

// Adds one window's level to the search and applies the step rule when an average is due.
CalibrationStep add_calibration_level(CalibrationSearch& search, int level);

CalibrationResult calibrate_sampling(StationState& st);

// Whole seconds from the start of the timed sweep (seconds of the day) to its end, across
// midnight when the end reads earlier than the start.
int scan_seconds(double sweep_start_seconds, int end_seconds_of_day);
void measure_scan_time(StationState& st);

} // namespace station
