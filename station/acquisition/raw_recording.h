// The hourly RAW level file and its NDX sweep index.
#pragma once

#include "station/core/station_state.h"

namespace station {

void open_raw_files(StationState& st);
void close_raw_file(StationState& st);
void write_raw_byte(StationState& st, int level);
void write_ndx_line(StationState& st);
void advance_raw_offsets(StationState& st);
void toggle_recording(StationState& st);

} // namespace station
