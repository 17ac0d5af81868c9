// Placeholder bodies until this concern is built; each throws when reached.
#include "station/screens/com_port_screen.h"
#include <stdexcept>
namespace station {
void select_com_port(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: select_com_port");
}
void show_interface_error(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: show_interface_error");
}
void show_com_port(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: show_com_port");
}
} // namespace station
