// Pointer, keyboard, speaker and pauses as the station's screens use them.
#pragma once

#include "station/core/station_state.h"

#include <cstdint>

namespace station {

void hide_pointer(StationState& st);
void show_pointer(StationState& st);
// Reads position and button word into st.pointer.
void poll_pointer(StationState& st);
// Puts the pointer where st.pointer says.
void move_pointer(StationState& st);
void beep(StationState& st); // 1000 Hz for 150 ms
void pause_ms(StationState& st, int milliseconds);
bool key_waiting(StationState& st);
std::uint8_t read_key_byte(StationState& st);

// A click: the button word is exactly 1 and the pointer strictly inside the box.
struct HitBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};
bool clicked(const host::PointerState& pointer, HitBox box);

} // namespace station
