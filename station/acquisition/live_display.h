// The live signal graph, its threshold and Delay controls, the counters and the status line.
#pragma once

#include "station/core/station_state.h"

namespace station {

void clear_status_strip(StationState& st);
void clear_graph(StationState& st);     // paints the graph black
void put_graph_blank(StationState& st); // puts the blank graph picture at (30, 100)
void draw_graph_frame(StationState& st);
void draw_delay_marker(StationState& st, int color);
void draw_threshold_lines(StationState& st);
void draw_threshold_controls(StationState& st);
void draw_trace_segment(StationState& st, int color);

enum class Threshold { high, low };
void step_threshold(StationState& st, Threshold which, bool up);

void draw_delay_control(StationState& st);
void step_delay(StationState& st, bool up);
void draw_counts_panel(StationState& st);
void draw_hour_count_line(StationState& st);
void show_flux(StationState& st);
void draw_scan_time_line(StationState& st);

void draw_status_label(StationState& st);
void draw_recording_status(StationState& st); // the recording or the not-recording line
void draw_csa_box(StationState& st);
void draw_raw_box(StationState& st);
void draw_key_hints(StationState& st, int color);

void draw_running_screen(StationState& st);
void repaint_panel_at_hour_zero(StationState& st);
void redraw_panel_after_about(StationState& st);

} // namespace station
