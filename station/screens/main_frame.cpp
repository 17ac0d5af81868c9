// Placeholder bodies until this concern is built; each throws when reached.
#include "station/screens/main_frame.h"
#include <stdexcept>
namespace station {
void build_main_screen(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: build_main_screen");
}
void draw_frame(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_frame");
}
void clear_panel(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: clear_panel");
}
void fill_background(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: fill_background");
}
} // namespace station
