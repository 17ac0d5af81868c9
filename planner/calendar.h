// The day of the year and the sidereal-time base (Greenwich sidereal time at 0 h UT of day 0)
// of a date.
#pragma once

#include "planner/constant_table.h"

namespace planner {

struct CalendarBase {
    float day_of_year = 0.0f;     // 1 January = 1
    float sidereal_base_h = 0.0f; // hours
};

// Whether the month, rounded to the nearest whole number, is 1 to 12 and so has an entry in
// the table of days before each month.
bool month_in_table(float month);

bool is_leap_year(float year);

// The month must satisfy month_in_table.
CalendarBase compute_calendar(const ConstantTable& table, float day, float month, float year);

} // namespace planner
