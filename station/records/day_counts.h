// The day count file (.sta: echoes per hour) and the hourly bar chart.
#pragma once

#include "station/core/station_state.h"

namespace station {

void write_day_counts(StationState& st);
void draw_hour_chart(StationState& st);
void load_hour_chart(StationState& st);
void create_day_count_file(StationState& st);
void reset_day_count_file(StationState& st);

} // namespace station
