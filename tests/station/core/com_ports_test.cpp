#include "station/core/com_ports.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(ComPorts, NamesNumbersAndHostIndices) {
    struct Case {
        const char* name;
        PortChoice port;
        int number;
        int index;
    };
    const Case cases[] = {
        {"COM1", PortChoice::com1, 1, 0},  {"COM2", PortChoice::com2, 2, 1},
        {"COM3", PortChoice::com3, 3, 2},  {"COM4", PortChoice::com4, 4, 3},
        {"COM5", PortChoice::none, 0, -1}, {"*", PortChoice::none, 0, -1},
        {" ", PortChoice::none, 0, -1},    {"com1", PortChoice::none, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port_named(c.name), c.port) << "case=" << c.name;
        EXPECT_EQ(port_number(c.port), c.number) << "case=" << c.name;
        EXPECT_EQ(port_index(c.port), c.index) << "case=" << c.name;
        EXPECT_EQ(port_chosen(c.port), c.number != 0) << "case=" << c.name;
        if (c.number != 0) {
            EXPECT_EQ(port_numbered(c.number), c.port) << "case=" << c.name;
            EXPECT_EQ(com_port_names[static_cast<std::size_t>(c.index)], c.name);
        }
    }
}

TEST(ComPorts, TheInterfaceErrorMarkAndOtherNumbersChooseNoPort) {
    EXPECT_FALSE(port_chosen(PortChoice::interface_error));
    EXPECT_EQ(port_index(PortChoice::interface_error), -1);
    EXPECT_EQ(port_number(PortChoice::interface_error), 0);
    for (const int number : {0, 5, -1}) {
        EXPECT_EQ(port_numbered(number), PortChoice::none) << "case=" << number;
    }
}

} // namespace
} // namespace station
