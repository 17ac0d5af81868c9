// The COM ports the station can sample, and the one it has chosen.
#pragma once

#include <array>
#include <string_view>

namespace station {

// The four ports, by the names nv8.CFG stores. The host serial device behind each is chosen
// by its number (--com1 ... --com4), so the station never needs a UART's I/O address.
inline constexpr std::array<std::string_view, 4> com_port_names = {"COM1", "COM2", "COM3", "COM4"};

enum class PortChoice {
    none, // no port yet: the port screen welcomes a first use
    com1,
    com2,
    com3,
    com4,
    interface_error, // none since calibration found no signal: the port screen says so
};

// COM1 to COM4 by number 1 to 4; none for any other number.
PortChoice port_numbered(int number);
// COM1 to COM4 by the name nv8.CFG stores ("COM1"); none for any other text.
PortChoice port_named(std::string_view name);
// 1 to 4 for a chosen port, 0 otherwise.
int port_number(PortChoice port);
// The host's index of a chosen port, 0 to 3; -1 when none is chosen.
int port_index(PortChoice port);
bool port_chosen(PortChoice port);

} // namespace station
