// Start-up, observing start and restarts, the acquisition initialisation, and shutdown.
#pragma once

#include "station/core/station_state.h"

#include <optional>

namespace station {

// The program: builds the screen, observes until the operator quits, shuts down.
// Returns the process exit status.
int run_station(StationState& st);
// Graphics opened and the main screen built, once per run.
void open_station_screen(StationState& st);
StationOutcome start_observing(StationState& st);
// Observing start up to acquisition: settings, first-use screens, calibration, interface
// power and the running screen. An outcome when observing ends before acquisition.
std::optional<StationOutcome> begin_observing(StationState& st);
void init_acquisition(StationState& st);
// The settings are erased and the first-use screens come back.
void reset_restart(StationState& st);
void shutdown_station(StationState& st);

} // namespace station
