// The first-use choice between French and English: two flags, two keys, or Quit.
#include "station/screens/language_screen.h"

#include "host/colors.h"
#include "host/cp437.h"
#include "station/screens/buttons.h"
#include "station/screens/main_frame.h"
#include "station/screens/screen_services.h"

namespace station {
namespace {

using namespace host::color;

void draw_french_flag(StationState& st) {
    draw_rectangle(st, 100, 200, 175, 240, black);
    paint_block(st, 100, 200, 125, 240, blue);
    paint_block(st, 125, 200, 150, 240, white);
    paint_block(st, 150, 200, 175, 240, red);
}

void draw_british_flag(StationState& st) {
    struct Segment {
        int x1;
        int y1;
        int x2;
        int y2;
    };
    static constexpr Segment white_diagonals[] = {
        {400, 237, 472, 200}, {403, 240, 475, 203}, {403, 200, 475, 237}, {400, 203, 472, 240}};
    static constexpr Segment red_diagonals[] = {
        {401, 200, 475, 239}, {402, 200, 475, 238}, {400, 200, 475, 240}, {400, 201, 474, 240},
        {400, 202, 473, 240}, {400, 239, 474, 200}, {400, 238, 473, 200}, {400, 240, 475, 200},
        {401, 240, 475, 201}, {402, 240, 475, 202}};

    host::Screen& screen = screen_of(st);
    paint_block(st, 400, 200, 475, 240, blue);
    host::set_fill_color(screen, red);
    for (const Segment& s : white_diagonals) {
        draw_line(st, s.x1, s.y1, s.x2, s.y2, white);
    }
    draw_rectangle(st, 429, 200, 446, 240, white);
    draw_rectangle(st, 400, 214, 475, 226, white);
    host::bar(screen, 430, 200, 445, 240);
    host::bar(screen, 400, 215, 475, 225);
    for (const Segment& s : red_diagonals) {
        draw_line(st, s.x1, s.y1, s.x2, s.y2, red);
    }
}

// A flag counts its outermost pixels too, unlike the buttons' hit boxes.
bool inside_flag(const host::PointerState& p, int x1, int x2) {
    return p.buttons == 1 && x1 <= p.x && p.x <= x2 && 200 <= p.y && p.y <= 240;
}

void quit_from_language_screen(StationState& st) {
    hide_pointer(st);
    draw_quit_button(st, true);
    st.pointer.buttons = 0;
    pause_ms(st, 100);
    st.com_port_name = " ";
    st.last_key = 27;
}

bool is_leaving_key(std::uint8_t key) {
    switch (key) {
    case 27:
    case 45:
    case 16:
    case 'f':
    case 'F':
    case 'g':
    case 'G':
        return true;
    default:
        return false;
    }
}

// Runs the input loop until the screen is to be left.
void wait_for_choice(StationState& st) {
    for (;;) {
        host::set_color(screen_of(st), white);
        show_pointer(st);
        st.last_key = 42;
        for (;;) {
            poll_pointer(st);
            if (inside_flag(st.pointer, 100, 175)) {
                st.language = "FR";
                st.pointer.buttons = 0;
                return;
            }
            if (inside_flag(st.pointer, 400, 475)) {
                st.language = "GB";
                st.pointer.buttons = 0;
                return;
            }
            if (clicked(st.pointer, quit_box) || quit_wanted(st)) {
                quit_from_language_screen(st);
                return;
            }
            if (clicked(st.pointer, reset_box) || clicked(st.pointer, start_box) ||
                clicked(st.pointer, stop_box) || clicked(st.pointer, com_box)) {
                beep(st);
            }
            if (key_waiting(st)) {
                break;
            }
        }
        st.last_key = read_key_byte(st);
        if (st.last_key == 'f' || st.last_key == 'F') {
            st.language = "FR";
        } else if (st.last_key == 'g' || st.last_key == 'G') {
            st.language = "GB";
        }
        if (is_leaving_key(st.last_key)) {
            return;
        }
    }
}

} // namespace

void draw_language_screen(StationState& st) {
    clear_panel(st);
    write_text(st, 50, 150, black,
               host::cp437("Choisissez votre Langue ?              Choice your Language ?"));
    write_text(st, 50, 280, black,
               host::cp437("      Pressez <F>                         Press <G> Key "));
    write_text(st, 50, 300, black,
               host::cp437("où cliquez sur le drapeau                or Click on Flag"));
    draw_french_flag(st);
    draw_british_flag(st);
}

void choose_language(StationState& st) {
    draw_language_screen(st);
    wait_for_choice(st);
    hide_pointer(st);
    clear_panel(st);
    host::set_color(screen_of(st), white);
}

} // namespace station
