// The about box over the control panel.
#pragma once

#include "station/core/station_state.h"

#include <string_view>

namespace station {

void show_about(StationState& st, std::string_view language);

} // namespace station
