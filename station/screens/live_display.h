// The live signal graph, its threshold and Delay controls, the counters and the status strip.
#pragma once

#include "station/core/station_state.h"

namespace station {

void clear_status_strip(StationState& st);
void clear_graph(StationState& st);     // paints the graph black
void put_graph_blank(StationState& st); // puts the blank graph picture at (30, 100)
void draw_graph_frame(StationState& st);
void draw_delay_marker(StationState& st, int color);
void draw_threshold_lines(StationState& st);
void put_threshold_control_pictures(StationState& st);
void draw_threshold_controls(StationState& st);
// From the trace's last point to the window at sweep_pos with that level; the trace's last
// point is then that window.
void draw_trace_segment(StationState& st, int sweep_pos, int level, int color);

// The pieces of a threshold step (F2, F3, F9, F10 or an arrow), which the command draws in
// turn.
enum class Threshold { high, low };
void draw_threshold_arrow(StationState& st, Threshold which, bool up, bool pressed);
void draw_threshold_bar(StationState& st, Threshold which, int value, int color);
// The new value over its blanked old one, where a step up or down writes it.
void draw_stepped_threshold_value(StationState& st, Threshold which, bool up);
// Normal mode: the old line erased, both current lines drawn across the graph.
void redraw_threshold_lines_after_step(StationState& st, Threshold which, int old_value);

void draw_delay_arrow(StationState& st, bool up, bool pressed);
void draw_delay_control(StationState& st);
void draw_counts_panel(StationState& st);
// The first counter line, after blanking its number.
void draw_hour_count_line(StationState& st);
void show_flux(StationState& st);
// Blanks the old scan time and writes "Scan Time : " with the scan time.
void draw_scan_time_line(StationState& st);

void draw_status_label(StationState& st);
// "OBS: " with the observer's names above the status strip, and the status label.
void draw_observer_caption(StationState& st);
// With record_raw: "X" in the RAW box and the recording line; otherwise the not-recording
// line. The strip is not cleared first.
void draw_recording_status(StationState& st);
// The RMOB line at the top of the status strip, over the recording line: when the RMOB files
// were last sent or why not (in red), or that they need --utc. Nothing while it is empty.
void draw_rmob_status(StationState& st);
// "Scan time calculation" in the status strip.
void draw_scan_time_status(StationState& st);
void draw_csa_box(StationState& st); // with its mark when csa_mode
void draw_raw_box(StationState& st); // with its mark when record_raw
// The CSA box's "X" drawn, or wiped in white.
void draw_csa_mark(StationState& st, bool shown);
void draw_key_hints(StationState& st, int color);

void draw_running_screen(StationState& st);
void repaint_panel_at_hour_zero(StationState& st);
void redraw_panel_after_about(StationState& st);

} // namespace station
