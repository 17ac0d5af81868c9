// Names of the daily and monthly files, and the date caption above the chart.
#pragma once

#include "station/core/station_state.h"

namespace station {

void compute_date_names(StationState& st);

} // namespace station
