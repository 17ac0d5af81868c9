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
// The date names, a new day's files, the hour's RAW pair, the hour and the screen around
// the graph; at observing start and at every hour change.
void init_acquisition(StationState& st);
// The day's counts from the day count file, and their chart.
void load_hour_chart(StationState& st);
// Five windows before acquisition take the first baseline.
void premeasure_baseline(StationState& st);
// Power for the box, what is wrong with its port named on the status strip, and the second
// the box needs.
void start_interface(StationState& st);
// The settings are erased and the first-use screens come back.
void reset_restart(StationState& st);
void shutdown_station(StationState& st);

} // namespace station
