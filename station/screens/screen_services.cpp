// The station's use of the host pointer, keyboard and speaker, and its drawing shorthands.
#include "station/screens/screen_services.h"

#include "host/cp437.h"
#include "host/platform.h"

namespace station {

void hide_pointer(StationState& st) {
    host::hide_pointer(*st.platform);
}

void show_pointer(StationState& st) {
    host::show_pointer(*st.platform);
}

void poll_pointer(StationState& st) {
    st.pointer = host::poll_pointer(*st.platform);
}

void move_pointer(StationState& st) {
    host::move_pointer(*st.platform, st.pointer.x, st.pointer.y);
}

void beep(StationState& st) {
    host::sound(*st.platform, 1000);
    host::delay_ms(*st.platform, 150);
    host::no_sound(*st.platform);
}

void pause_ms(StationState& st, int milliseconds) {
    host::delay_ms(*st.platform, milliseconds);
}

bool key_waiting(StationState& st) {
    return host::key_pressed(*st.platform);
}

std::uint8_t read_key_byte(StationState& st) {
    return host::read_key(*st.platform);
}

bool quit_wanted(StationState& st) {
    return host::quit_requested(*st.platform);
}

bool clicked(const host::PointerState& pointer, HitBox box) {
    return pointer.buttons == 1 && box.x1 < pointer.x && pointer.x < box.x2 && box.y1 < pointer.y &&
           pointer.y < box.y2;
}

host::Screen& screen_of(StationState& st) {
    return st.platform->screen;
}

bool french(const StationState& st) {
    return st.language == "FR";
}

std::string in_language(const StationState& st, std::string_view french_utf8,
                        std::string_view english_utf8) {
    return host::cp437(french(st) ? french_utf8 : english_utf8);
}

void write_text(StationState& st, int x, int y, int color, std::string_view cp437_text) {
    host::set_color(screen_of(st), color);
    host::out_text_xy(screen_of(st), x, y, cp437_text);
}

void paint_block(StationState& st, int x1, int y1, int x2, int y2, int color) {
    host::Screen& screen = screen_of(st);
    host::set_color(screen, color);
    for (int x = x1; x <= x2; ++x) {
        host::line(screen, x, y1, x, y2);
    }
}

void draw_rectangle(StationState& st, int x1, int y1, int x2, int y2, int color) {
    host::set_color(screen_of(st), color);
    host::rectangle(screen_of(st), x1, y1, x2, y2);
}

void draw_line(StationState& st, int x1, int y1, int x2, int y2, int color) {
    host::set_color(screen_of(st), color);
    host::line(screen_of(st), x1, y1, x2, y2);
}

void put_picture(StationState& st, int x, int y, const host::Image& picture) {
    host::put_image(screen_of(st), x, y, picture);
}

} // namespace station
