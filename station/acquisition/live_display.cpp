// Placeholder bodies until this concern is built; each throws when reached.
#include "station/acquisition/live_display.h"
#include <stdexcept>
namespace station {
void clear_status_strip(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: clear_status_strip");
}
void clear_graph(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: clear_graph");
}
void put_graph_blank(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: put_graph_blank");
}
void draw_graph_frame(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_graph_frame");
}
void draw_delay_marker(StationState& st, int color) {
    (void)st;
    (void)color;
    throw std::logic_error("not built yet: draw_delay_marker");
}
void draw_threshold_lines(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_threshold_lines");
}
void draw_threshold_controls(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_threshold_controls");
}
void draw_trace_segment(StationState& st, int color) {
    (void)st;
    (void)color;
    throw std::logic_error("not built yet: draw_trace_segment");
}
void step_threshold(StationState& st, Threshold which, bool up) {
    (void)st;
    (void)which;
    (void)up;
    throw std::logic_error("not built yet: step_threshold");
}
void draw_delay_control(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_delay_control");
}
void step_delay(StationState& st, bool up) {
    (void)st;
    (void)up;
    throw std::logic_error("not built yet: step_delay");
}
void draw_counts_panel(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_counts_panel");
}
void draw_hour_count_line(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_hour_count_line");
}
void show_flux(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: show_flux");
}
void draw_scan_time_line(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_scan_time_line");
}
void draw_status_label(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_status_label");
}
void draw_recording_status(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_recording_status");
}
void draw_csa_box(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_csa_box");
}
void draw_raw_box(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_raw_box");
}
void draw_key_hints(StationState& st, int color) {
    (void)st;
    (void)color;
    throw std::logic_error("not built yet: draw_key_hints");
}
void draw_running_screen(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_running_screen");
}
void repaint_panel_at_hour_zero(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: repaint_panel_at_hour_zero");
}
void redraw_panel_after_about(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: redraw_panel_after_about");
}
} // namespace station
