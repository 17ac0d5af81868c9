// Pointer, keyboard, speaker, pauses and the small drawing helpers the station's screens share.
#pragma once

#include "station/core/station_state.h"

#include <cstdint>
#include <string>
#include <string_view>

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
// The window was closed or the process was told to stop: a waiting screen ends as Quit.
bool quit_wanted(StationState& st);

// A click: the button word is exactly 1 and the pointer strictly inside the box.
struct HitBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};
bool clicked(const host::PointerState& pointer, HitBox box);

host::Screen& screen_of(StationState& st);
bool french(const StationState& st);
// The text for the station's language, in code page 437 (French only when `language` is "FR").
std::string in_language(const StationState& st, std::string_view french_utf8,
                        std::string_view english_utf8);
// Sets the drawing colour and writes code page 437 text with its top-left corner at (x, y).
void write_text(StationState& st, int x, int y, int color, std::string_view cp437_text);
// Paints x1..x2, y1..y2 (corners included) with one vertical line per x; leaves the colour set.
void paint_block(StationState& st, int x1, int y1, int x2, int y2, int color);
void draw_rectangle(StationState& st, int x1, int y1, int x2, int y2, int color);
void draw_line(StationState& st, int x1, int y1, int x2, int y2, int color);
void put_picture(StationState& st, int x, int y, const host::Image& picture);

} // namespace station
