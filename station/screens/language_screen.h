// The language choice screen.
#pragma once

#include "station/core/station_state.h"

namespace station {

void choose_language(StationState& st);

} // namespace station
