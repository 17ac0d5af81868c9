// Placeholder bodies until this concern is built; each throws when reached.
#include "station/acquisition/sampling.h"
#include <stdexcept>
namespace station {
int uart_base_for_port(std::string_view com_port_name) {
    (void)com_port_name;
    throw std::logic_error("not built yet: uart_base_for_port");
}
void interface_power_on(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: interface_power_on");
}
void interface_power_off(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: interface_power_off");
}
int take_window(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: take_window");
}
void premeasure_baseline(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: premeasure_baseline");
}
} // namespace station
