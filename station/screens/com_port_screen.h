// The COM port choice and the interface error screens.
#pragma once

#include "station/core/station_state.h"

namespace station {

// Waits for a port (a digit key or a button), Quit or Reset: a port is then chosen, or the
// port name is " " with last_key Esc (quit) or Alt+R (reset, with the language " " too).
// Both thresholds are 70 afterwards.
void select_com_port(StationState& st);
// The port screen with the causes of a missing signal; the port is then the interface-error
// mark, so the next port screen says ERROR.
void show_interface_error(StationState& st);
// The chosen port's button pressed, and the port taken from its name.
void show_com_port(StationState& st);

} // namespace station
