// The day's minute log (.dat): restart markers and minute lines.
#pragma once

#include "host/clock.h"
#include "station/core/station_state.h"

#include <string>

namespace station {

// "HH:MM;SSS.SSs;windows;echoes;flux", the seconds right-aligned in 6 characters.
std::string format_minute_line(int hour, int minute, int length_windows, double seconds_per_window,
                               int echo_count, int mean_flux);

// The day's log as a new day starts it: empty, whatever a file of that name held.
void create_empty_minute_log(StationState& st);
void write_restart_marker(StationState& st);
// Closes the minute: its line, stamped with the given clock time, joins the buffer and its
// echo lengths join the hour's and the ten minutes'; a full buffer is written to the day's
// file first, so no line is lost when marks are missed.
void append_minute_line(StationState& st, const host::DosTime& now);
// The same, stamped with the clock time read now.
void append_minute_line(StationState& st);
// Appends the buffered lines to the day's file and empties the buffer.
void write_buffered_minute_lines(StationState& st);
// The ten-minute mark: the buffer goes to the file and the ten-minute tally restarts.
void flush_minute_lines(StationState& st);

} // namespace station
