// The about box over the control panel.
#pragma once

#include "station/core/station_state.h"

namespace station {

// In the station's language.
void show_about(StationState& st);

} // namespace station
