// The acquisition loop: one window per pass, then the operator's commands.
#pragma once

#include "station/core/station_state.h"

#include <optional>

namespace station {

StationOutcome run_main_loop(StationState& st);
// One pass: a window, its sweep-end work and the commands; an outcome when the loop ends.
std::optional<StationOutcome> run_main_loop_pass(StationState& st);

} // namespace station
