// The day count file (.sta: echoes per hour) and the hourly bar chart.
#pragma once

#include "station/core/station_state.h"

#include <span>
#include <string>
#include <string_view>

namespace station {

// Stores hour_echo_count as the count of current_hour; every other line is copied through.
void write_day_counts(StationState& st);
// Draws the chart from hour_counts.
void draw_hour_chart(StationState& st);
// Refreshes hour_counts and hour_echo_count from the day count file and draws the chart.
void load_hour_chart(StationState& st);
// Writes today's file with 24 lines "0;?" to "23;?".
void create_day_count_file(StationState& st);
// Backs the day's file up as DDMMYYYY.$$$, starts it afresh and stores the current hour as 0.
void reset_day_count_file(StationState& st);

// One line of a day count file as the chart reads it.
struct HourCount {
    int value = 0;
    bool missing = false; // "?" or an empty line: no count recorded
};
// line_number counts from 0; hours 0 to 9 have one digit, later ones two.
HourCount parse_count_line(std::string_view line, int line_number);
// The line of an hour without a count: "k;?".
std::string missing_hour_line(int hour);
// The divisor of this pass; raises chart_scale to the largest count / 50 above 50.
double chart_divisor(double& chart_scale, std::span<const int> values);
// Top of a bar: one pixel per echo after the divisor, never above y = 400.
int bar_top_y(int value, double divisor);

} // namespace station
