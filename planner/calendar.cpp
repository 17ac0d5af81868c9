#include "planner/calendar.h"

#include "planner/arithmetic.h"

namespace planner {

namespace {

bool is_whole(float value) {
    return value == floor_value(value);
}

} // namespace

bool month_in_table(float month) {
    const float index = nearest_value(month);
    return index >= 1.0f && index <= 12.0f;
}

bool is_leap_year(float year) {
    return is_whole(year / 4.0f) && (is_whole(year / 400.0f) || !is_whole(year / 100.0f));
}

CalendarBase compute_calendar(const ConstantTable& table, float day, float month, float year) {
    CalendarBase base;
    const int month_index = static_cast<int>(nearest_value(month));
    base.day_of_year = day + table_value(table, month_offset_index + month_index);
    if (is_leap_year(year) && month >= 3.0f) {
        base.day_of_year += 1.0f;
    }
    // Four-year cycles since 1982 and the place of the year within its cycle.
    const float cycles = year / 4.0f - 495.5f;
    const float place = 4.0f * (cycles - floor_value(cycles));
    const int sidereal_index = static_cast<int>(nearest_value(13.0f + place));
    base.sidereal_base_h = table_value(table, sidereal_index) + 0.002052f * floor_value(cycles);
    return base;
}

} // namespace planner
