// The interface box on the COM port: power and sampling windows.
#pragma once

#include "station/core/station_state.h"

#include <string_view>

namespace station {

// 1016, 760, 1000 or 744 for "COM1" to "COM4"; 0 for anything else.
int uart_base_for_port(std::string_view com_port_name);

void interface_power_on(StationState& st);
void interface_power_off(StationState& st);
// One sampling window of sampling_adjustment x 10 us: the level 0 to 255.
int take_window(StationState& st);
void premeasure_baseline(StationState& st);

} // namespace station
