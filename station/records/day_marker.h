// The day marker "sauve": the stamp DDMMYYYY of the last day an acquisition initialisation
// ran, so a different stamp means a new observing day.
#pragma once

#include "station/core/station_state.h"

#include <string>

namespace station {

std::string read_day_marker(StationState& st);
// Stores the day stamp of the date names.
void write_day_marker(StationState& st);

} // namespace station
