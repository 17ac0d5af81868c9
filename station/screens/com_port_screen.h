// The COM port choice and the interface error screens.
#pragma once

#include "station/core/station_state.h"

namespace station {

void select_com_port(StationState& st);
void show_interface_error(StationState& st);
void show_com_port(StationState& st);

} // namespace station
