// The hourly RAW level file and its NDX sweep index.
#pragma once

#include "station/core/station_state.h"

#include <string>

namespace station {

// "count;offset;offset", both offsets whole numbers right-aligned in 8 characters.
std::string format_ndx_line(int hour_echo_count, double raw_offset_bytes,
                            double raw_offset_prev_bytes);

// Opens the hour's pair for recording and keeps both open. A pair that already exists
// (recording switched on again, or a restart, within the hour) is continued, and the offset
// starts from the RAW file's size, so nothing recorded earlier in the hour is lost.
void open_raw_files(StationState& st);
// Closes the RAW file and its index.
void close_raw_file(StationState& st);
void write_raw_byte(StationState& st, int level);
void write_ndx_line(StationState& st);
// The sweep that ended is behind the offset: the next starts 255 bytes on.
void advance_raw_offsets(StationState& st);

} // namespace station
