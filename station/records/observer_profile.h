// OBSERVER.CFG: the observer profile, 40 tagged lines (laid out in station/core/observer_file.h).
#pragma once

#include "station/core/station_state.h"

namespace station {

// Rewrites the file from the profile, splitting the longitude and latitude entries.
void write_observer_profile(StationState& st);
// Reads all 40 lines by position; lines past the end read as empty texts.
void read_observer_profile(StationState& st);
// The start-up read: lines 1 to 4, keeping the first name and the name.
void read_observer_name(StationState& st);

} // namespace station
