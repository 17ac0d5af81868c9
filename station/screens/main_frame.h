// The main screen: background, title bar, status bar, main panel, chart area, pictures.
#pragma once

#include "station/core/station_state.h"

namespace station {

void build_main_screen(StationState& st);
void draw_frame(StationState& st);
void clear_panel(StationState& st);
void fill_background(StationState& st);

} // namespace station
