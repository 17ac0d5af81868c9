// The RMOB pair at every writing of the monthly tables, and its sending with --rmob-upload.
#pragma once

#include "station/core/station_state.h"

#include <cstdint>

namespace station {

// How long the end of the station waits for the last files to be sent.
inline constexpr std::int64_t rmob_final_upload_grace_ms = 20'000;

// With --rmob-upload: starts the worker, which first sends what the last run left unsent.
void start_rmob_uploads(StationState& st);
// The monthly tables, then the RMOB pair of the same month (with --rmob-upload handed over
// to be sent). A station whose hours are not UT writes no pair, and says so once.
void write_month_files(StationState& st);
// At a sweep end: a new outcome of the uploads goes on the status line.
void show_rmob_status(StationState& st);
// At the end: what waits gets one more try of up to grace_ms; what is still unsent is sent
// by the next start.
void stop_rmob_uploads(StationState& st, std::int64_t grace_ms);
// --rmob-export: writes (and with --rmob-upload sends) one month's pair from the files on
// drive C:; returns the exit status.
int export_rmob_month(StationState& st, int month, int year);

} // namespace station
