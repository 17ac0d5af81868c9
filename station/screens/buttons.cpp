// Placeholder bodies until this concern is built; each throws when reached.
#include "station/screens/buttons.h"
#include <stdexcept>
namespace station {
void create_button_images(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: create_button_images");
}
void draw_quit_button(StationState& st, bool pressed) {
    (void)st;
    (void)pressed;
    throw std::logic_error("not built yet: draw_quit_button");
}
void draw_start_stop(StationState& st, StartStop state) {
    (void)st;
    (void)state;
    throw std::logic_error("not built yet: draw_start_stop");
}
void draw_com_button(StationState& st, bool pressed) {
    (void)st;
    (void)pressed;
    throw std::logic_error("not built yet: draw_com_button");
}
void draw_reset_button(StationState& st, bool pressed) {
    (void)st;
    (void)pressed;
    throw std::logic_error("not built yet: draw_reset_button");
}
void draw_reset_button_after_reset(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_reset_button_after_reset");
}
void draw_help_button(StationState& st, bool pressed) {
    (void)st;
    (void)pressed;
    throw std::logic_error("not built yet: draw_help_button");
}
void draw_com_port_button(StationState& st, int port, bool pressed) {
    (void)st;
    (void)port;
    (void)pressed;
    throw std::logic_error("not built yet: draw_com_port_button");
}
} // namespace station
