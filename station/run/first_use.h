// The first-use screens the station runs with what they lead to.
#pragma once

#include "station/core/station_state.h"

namespace station {

// The observer form until the operator saves, then OBSERVER.CFG rewritten from the profile;
// nothing is stored when the program is asked to quit first.
void run_observer_form(StationState& st);

} // namespace station
