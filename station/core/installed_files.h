// The station's own folders and files, created with their installed defaults when missing.
#pragma once

#include "station/core/station_state.h"

namespace station {

void ensure_installed_files(StationState& st);

} // namespace station
