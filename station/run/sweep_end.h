// What the station does at the end of every sweep, when the clock is read: the sweep's index
// line, the first sweep's timing, minute lines and ten-minute marks, and the hour change.
#pragma once

#include "station/core/station_state.h"

namespace station {

void end_of_sweep(StationState& st);
// The hour's count stored, the next hour's files opened, the month's tables rewritten (the
// month that ended first, at a month's end).
void hour_change(StationState& st);

} // namespace station
