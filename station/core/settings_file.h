// nv8.CFG: the operator settings, ten lines, and the one-line files that force first use.
#pragma once

#include "station/core/station_state.h"

#include <string>
#include <string_view>

namespace station {

void load_settings(StationState& st);
void save_settings(StationState& st);
// Replaces the file by one line ("*" for a reset, " " for the Com command).
void write_settings_line(StationState& st, std::string_view line);
// Leaves the file empty (interface error).
void truncate_settings(StationState& st);

// Line 2: the value rounded, right-aligned in 6 characters ("  4500").
std::string sampling_adjustment_text(double value);
// Line 7: 17 characters of scientific notation (" 5.8593750000E-02").
std::string seconds_per_window_text(double value);

} // namespace station
