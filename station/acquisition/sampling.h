// The interface box on the COM port: power and sampling windows.
#pragma once

#include "station/core/station_state.h"

#include <cstdint>
#include <string_view>

namespace station {

// 1016, 760, 1000 or 744 for "COM1" to "COM4"; 0 for anything else.
int uart_base_for_port(std::string_view com_port_name);
// 0 to 3 for the four port addresses; -1 for none or the interface-error marker.
int com_index_for_uart_base(int uart_base);

// A window lasts one 10 us quantum per status read the 8250 loop would have made.
std::int64_t window_duration_us(double sampling_adjustment);
// The level of a window that saw that many rising CTS edges.
int level_from_edges(int rising_cts_edges, bool other_lines_active);

void interface_power_on(StationState& st);
void interface_power_off(StationState& st);
// One sampling window of sampling_adjustment x 10 us: the level 0 to 255.
int take_window(StationState& st);
void premeasure_baseline(StationState& st);

} // namespace station
