// Placeholder bodies until this concern is built; each throws when reached.
#include "host/input.h"
#include <stdexcept>
namespace host {
void show_pointer(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: show_pointer");
}
void hide_pointer(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: hide_pointer");
}
PointerState poll_pointer(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: poll_pointer");
}
void move_pointer(Platform& platform, int x, int y) {
    (void)platform;
    (void)x;
    (void)y;
    throw std::logic_error("not built yet: move_pointer");
}
bool key_pressed(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: key_pressed");
}
std::uint8_t read_key(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: read_key");
}
} // namespace host
