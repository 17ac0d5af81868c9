// What calibration shows: the adjustment being tried, the trace against the reference level.
#pragma once

#include "station/core/station_state.h"

namespace station {

void draw_calibration_screen(StationState& st);
// The adjustment figure at the end of the status strip.
void show_adjustment(StationState& st, double adjustment);
// A new sweep of the calibration trace: the graph blank again, the reference line and notice.
void restart_calibration_graph(StationState& st);
// Calibration done: the graph and the control panel as observing starts them.
void clear_calibration_screen(StationState& st);

} // namespace station
