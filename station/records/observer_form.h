// The observer profile form.
#pragma once

#include "station/core/station_state.h"

namespace station {

// Runs the form until the operator saves; OBSERVER.CFG has then been rewritten.
void run_observer_form(StationState& st);

} // namespace station
