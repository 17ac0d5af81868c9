#include "planner/constant_table.h"

#include <stdexcept>

namespace planner {

ConstantTable load_constant_table() {
    static constexpr std::array<float, constant_table_size> listed{
        // days of a common year before months 1 to 12
        0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334,
        // Greenwich sidereal time (h) at 0 h UT of day 0, years 1982 + 4n + 0..3
        6.622408f, 6.606493f, 6.590579f, 6.640374f,
        // path orientations NE/SW, E/W, NW/SE, N/S
        45, 90, 135, 180,
        // QRA fifth letter A..J: column of the small square (H A B / G J C / F E D)
        1, 2, 2, 2, 1, 0, 0, 0, 1, 1,
        // QRA fifth letter A..J: row of the small square
        0, 0, 1, 2, 2, 2, 1, 0, 1, 1};
    ConstantTable table;
    for (int i = 0; i < constant_table_size; ++i) {
        table.values[static_cast<std::size_t>(i) + 1] = listed[static_cast<std::size_t>(i)];
    }
    return table;
}

float table_value(const ConstantTable& table, int index) {
    if (index < 1 || index > constant_table_size) {
        throw std::out_of_range("planner constant table index out of range");
    }
    return table.values[static_cast<std::size_t>(index)];
}

} // namespace planner
