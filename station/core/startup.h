// Start-up, observing start and restarts, the acquisition initialisation, and shutdown.
#pragma once

#include "station/core/station_state.h"

namespace station {

// The program: builds the screen, observes until the operator quits, shuts down.
// Returns the process exit status.
int run_station(StationState& st);
StationOutcome start_observing(StationState& st);
void init_acquisition(StationState& st);
// The settings are erased and the first-use screens come back.
void reset_restart(StationState& st);
void shutdown_station(StationState& st);

} // namespace station
