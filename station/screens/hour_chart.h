// The hourly bar chart below the graph, its ticks, and the date caption above it.
#pragma once

#include "station/core/station_state.h"
#include "station/records/day_counts.h"

#include <span>

namespace station {

// The chart of the day's hour_counts.
void draw_hour_chart(StationState& st);
// The chart as a day count file gives it: its scale from every line, its bars from lines 0 to
// 23 (an hour without data labelled at a moment of its own).
void draw_loaded_hour_chart(StationState& st, const DayCountFile& file);
// The axis ticks at the chart's left, in black.
void draw_chart_ticks(StationState& st);
// The divisor of this pass; raises chart_scale to the largest count / 50 above 50.
double chart_divisor(double& chart_scale, std::span<const int> values);
// Top of a bar: one pixel per echo after the divisor, never above y = 400.
int bar_top_y(int value, double divisor);

// Left edge of a caption of that many characters centred on x = 320.
int caption_left_x(std::size_t length);
// The date caption centred at y = 375 over what is there.
void write_date_caption(StationState& st);
// Clears the caption band and draws the date caption centred in it.
void draw_date_caption(StationState& st);

} // namespace station
