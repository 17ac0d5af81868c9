// The planner's fixed numbers: pi and its angle factors, the path constants and the table of
// 40 values (month offsets, sidereal times, path orientations, QRA small-square layout).
#pragma once

#include <array>
#include <numbers>

namespace planner {

// Everything is held in single precision; pi is the single-precision value of the constant.
constexpr float pi = std::numbers::pi_v<float>;
constexpr float degrees_per_radian = 180.0f / pi;
constexpr float radians_per_degree = pi / 180.0f;
constexpr float height_constant_km = 100.0f; // reflection height behind the path elevation
constexpr float earth_radius_km = 6371.0f;

// Table indexes as the planner uses them.
constexpr int month_offset_index = 0;   // + month 1..12: days before the month
constexpr int sidereal_time_index = 13; // + 0..3: GMST at 0 h UT of day 0, by year mod 4
constexpr int orientation_index = 16;   // + 1..4: the fixed path orientations in degrees
constexpr int qra_column_index = 20;    // + letter 1..10: small-square column 0..2, west first
constexpr int qra_row_index = 30;       // + letter 1..10: small-square row 0..2, north first
constexpr int constant_table_size = 40;

struct ConstantTable {
    std::array<float, constant_table_size + 1> values{}; // index 0 unused
};

ConstantTable load_constant_table();

// The value at index 1..40; any other index is a programming fault and throws.
float table_value(const ConstantTable& table, int index);

} // namespace planner
