// The monthly RMOB, FLUX and RLEN hour-by-day tables.
#pragma once

#include "station/core/station_state.h"

namespace station {

void write_rmob_table(StationState& st);
void write_flux_table(StationState& st);
void write_rlen_table(StationState& st);

} // namespace station
