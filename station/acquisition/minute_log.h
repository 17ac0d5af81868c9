// The day's minute log (.dat): restart markers and minute lines.
#pragma once

#include "station/core/station_state.h"

namespace station {

void write_restart_marker(StationState& st);
void append_minute_line(StationState& st);
void flush_minute_lines(StationState& st);

} // namespace station
