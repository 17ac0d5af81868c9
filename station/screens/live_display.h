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
// From (prev_pos, prev_level) to (sweep_pos, level).
void draw_trace_segment(StationState& st, int color);

enum class Threshold { high, low };
void step_threshold(StationState& st, Threshold which, bool up);

// The control, then save_settings.
void draw_delay_control(StationState& st);
void step_delay(StationState& st, bool up);
void draw_counts_panel(StationState& st);
// The first counter line, after blanking its number.
void draw_hour_count_line(StationState& st);
void show_flux(StationState& st);
// Blanks the old scan time and writes "Scan Time : " with `scan_time`.
void draw_scan_time_line(StationState& st);

void draw_status_label(StationState& st);
// With `record_raw`: "X" in the RAW box and the recording line; otherwise the not-recording
// line. The strip is not cleared first.
void draw_recording_status(StationState& st);
// "Scan time calculation" in the status strip.
void draw_scan_time_status(StationState& st);
void draw_csa_box(StationState& st); // with its mark when `csa_mode`
void draw_raw_box(StationState& st); // with its mark when `record_raw`
void draw_key_hints(StationState& st, int color);

void draw_running_screen(StationState& st);
void repaint_panel_at_hour_zero(StationState& st);
void redraw_panel_after_about(StationState& st);

} // namespace station
