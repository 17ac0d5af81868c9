#include "station/core/com_ports.h"

namespace station {

PortChoice port_numbered(int number) {
    return number >= 1 && number <= 4 ? static_cast<PortChoice>(number) : PortChoice::none;
}

PortChoice port_named(std::string_view name) {
    for (std::size_t i = 0; i < com_port_names.size(); ++i) {
        if (name == com_port_names[i]) {
            return port_numbered(static_cast<int>(i) + 1);
        }
    }
    return PortChoice::none;
}

int port_number(PortChoice port) {
    return port_chosen(port) ? static_cast<int>(port) : 0;
}

int port_index(PortChoice port) {
    return port_number(port) - 1;
}

bool port_chosen(PortChoice port) {
    return port >= PortChoice::com1 && port <= PortChoice::com4;
}

} // namespace station
