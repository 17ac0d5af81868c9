// The operator's commands while observing: keys and clicks, served once a window.
#pragma once

#include "station/core/station_state.h"
#include "station/screens/live_display.h"

#include <optional>

namespace station {

// The commands in the order they are tested; a command that ends the loop ends the pass.
std::optional<StationOutcome> serve_commands(StationState& st);
// Acquisition stops: the minute in progress gets its line and the buffered lines go to the
// day's file; an hour that ended since the last sweep end is closed; before a restart the
// hour's count is stored too.
void end_acquisition(StationState& st, StationOutcome outcome);
StationOutcome quit_button(StationState& st);
// One step of a threshold (0 to 120, a beep at either end), drawn and stored.
void step_threshold(StationState& st, Threshold which, bool up);
// One step of Delay (1 to 255 windows), drawn and stored.
void step_delay(StationState& st, bool up);
// RAW recording on or off, drawn and stored; on, the hour's pair is opened.
void toggle_recording(StationState& st);

} // namespace station
