// The language choice screen.
#pragma once

#include "station/core/station_state.h"

namespace station {

// Draws the screen, waits for a flag, a key or Quit, and clears the panel again.
void choose_language(StationState& st);
// The texts and the two flags inside the main panel.
void draw_language_screen(StationState& st);

} // namespace station
