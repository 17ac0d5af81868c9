// The acquisition loop: one window per pass, then the operator's commands.
#pragma once

#include "station/core/station_state.h"

namespace station {

StationOutcome run_main_loop(StationState& st);

} // namespace station
