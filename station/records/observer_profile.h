// OBSERVER.CFG: the observer profile, 40 tagged lines.
#pragma once

#include "station/core/station_state.h"

namespace station {

void write_observer_profile(StationState& st);
void read_observer_profile(StationState& st);
// The start-up read: lines 1 to 4, keeping the first name and the name.
void read_observer_name(StationState& st);

} // namespace station
