// OBSERVER.CFG: the observer profile, 40 tagged lines.
#pragma once

#include "station/core/station_state.h"

#include <array>
#include <string>
#include <string_view>

namespace station {

inline constexpr std::string_view observer_file_name = "OBSERVER.CFG";
inline constexpr std::string_view observing_method = "Noctil v 8.2 Software";

inline constexpr int observer_file_line_count = 40;

// The file's lines (without line ends): each tag, then its value.
std::array<std::string, observer_file_line_count> observer_file_lines(const ObserverProfile& p);
// Rewrites the file from the profile, splitting the longitude and latitude entries.
void write_observer_profile(StationState& st);
// Reads all 40 lines by position; lines past the end read as empty texts.
void read_observer_profile(StationState& st);
// The start-up read: lines 1 to 4, keeping the first name and the name.
void read_observer_name(StationState& st);

} // namespace station
