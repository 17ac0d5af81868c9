// Placeholder bodies until this concern is built; each throws when reached.
#include "station/screens/screen_services.h"
#include <stdexcept>
namespace station {
void hide_pointer(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: hide_pointer");
}
void show_pointer(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: show_pointer");
}
void poll_pointer(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: poll_pointer");
}
void move_pointer(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: move_pointer");
}
void beep(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: beep");
}
void pause_ms(StationState& st, int milliseconds) {
    (void)st;
    (void)milliseconds;
    throw std::logic_error("not built yet: pause_ms");
}
bool key_waiting(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: key_waiting");
}
std::uint8_t read_key_byte(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: read_key_byte");
}
bool clicked(const host::PointerState& pointer, HitBox box) {
    (void)pointer;
    (void)box;
    throw std::logic_error("not built yet: clicked");
}
} // namespace station
