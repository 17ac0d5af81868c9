// The graph, the controls beside it and the status strip, as the station redraws them.
#include "station/acquisition/live_display.h"

#include "host/colors.h"
#include "host/cp437.h"
#include "station/core/settings_file.h"
#include "station/records/day_counts.h"
#include "station/records/number_text.h"
#include "station/screens/main_frame.h"
#include "station/screens/screen_services.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace station {
namespace {

using namespace host::color;

constexpr int graph_left = 30;
constexpr int graph_right = 285;
constexpr int graph_top = 100;

// Where one threshold control sits and draws.
struct ThresholdPlace {
    int bar_x1;
    int bar_x2;
    int arrow_x;
    int patch_x;
};
constexpr ThresholdPlace high_place{376, 392, 375, 339};
constexpr ThresholdPlace low_place{451, 467, 450, 415};

void put_text_patch(StationState& st, int x, int y) {
    put_picture(st, x, y, st.pictures.text_patch);
}

void draw_threshold_bar(StationState& st, const ThresholdPlace& place, int value, int color) {
    const int height = static_cast<int>(std::lround(value * 0.68));
    for (int x = place.bar_x1; x <= place.bar_x2; ++x) {
        draw_line(st, x, 220, x, 220 - height, color);
    }
}

void full_width_line(StationState& st, int level, int color) {
    draw_line(st, graph_left, level + graph_top, graph_right, level + graph_top, color);
}

bool on_graph(int level) {
    return 0 < level && level < 255;
}

void write_threshold_labels(StationState& st) {
    if (french(st)) {
        write_text(st, 330, 125, black, host::cp437("Seuil"));
        write_text(st, 330, 140, black, host::cp437(" Haut"));
        write_text(st, 407, 125, black, host::cp437("Seuil"));
        write_text(st, 405, 140, black, host::cp437(" Bas"));
    } else {
        write_text(st, 329, 125, black, host::cp437("Thres."));
        write_text(st, 330, 140, black, host::cp437(" High"));
        write_text(st, 405, 125, black, host::cp437("Thres."));
        write_text(st, 405, 140, black, host::cp437(" Low"));
    }
}

void write_flux_label(StationState& st, int color) {
    write_text(st, 325, 330, color, host::cp437("Flux: "));
}

void write_scan_time_text(StationState& st) {
    write_text(st, 325, 250, black,
               in_language(st, "Durée du Balayage : ", "Scan Time : ") +
                   std::to_string(st.scan_time) + "s");
}

void write_hour_count_text(StationState& st) {
    write_text(st, 325, 270, black,
               in_language(st, "Echo(s) détecté(s) Heure: ", "Detected Echoe(s) Hour: ") +
                   std::to_string(st.hour_echo_count));
}

void paint_control_panel(StationState& st) {
    paint_block(st, 320, 110, 575, 347, light_grey);
    draw_rectangle(st, 319, 109, 576, 347, white);
}

void put_threshold_control_pictures(StationState& st) {
    put_picture(st, 325, 120, st.pictures.threshold_control);
    put_picture(st, 400, 120, st.pictures.threshold_control);
}

} // namespace

void clear_status_strip(StationState& st) {
    paint_block(st, 110, 65, 608, 85, light_grey);
}

void clear_graph(StationState& st) {
    paint_block(st, 30, 100, 285, 356, black);
}

void put_graph_blank(StationState& st) {
    put_picture(st, 30, 100, st.pictures.graph_blank);
}

void draw_graph_frame(StationState& st) {
    draw_rectangle(st, 28, 98, 287, 358, white);
    draw_rectangle(st, 29, 98, 286, 357, white);
}

void draw_delay_marker(StationState& st, int color) {
    const int end_x = st.delay + graph_left;
    draw_line(st, graph_left, 351, graph_left, 353, color);
    draw_line(st, graph_left, 352, end_x, 352, color);
    draw_line(st, end_x, 351, end_x, 353, color);
}

void draw_threshold_lines(StationState& st) {
    const int b = st.baseline;
    const int hi = b - st.high_threshold;
    const int lo = b + st.low_threshold;
    if (!st.csa_mode) {
        if (on_graph(lo)) {
            full_width_line(st, lo, magenta);
        }
        if (on_graph(hi)) {
            full_width_line(st, hi, magenta);
        }
        return;
    }
    const int x = st.sweep_pos + graph_left;
    if (on_graph(lo)) {
        draw_line(st, x, lo + graph_top, x + 1, lo + graph_top, magenta);
    }
    if (on_graph(hi)) {
        draw_line(st, x, hi + graph_top, x + 1, hi + graph_top, magenta);
    }
    draw_line(st, x - 1, b + graph_top, x, b + graph_top, light_blue);
}

void draw_threshold_controls(StationState& st) {
    put_threshold_control_pictures(st);
    write_threshold_labels(st);
    write_text(st, 340, 176, blue, std::to_string(st.high_threshold));
    write_text(st, 415, 176, blue, std::to_string(st.low_threshold));
    draw_threshold_bar(st, high_place, st.high_threshold, blue);
    draw_threshold_bar(st, low_place, st.low_threshold, blue);
    draw_threshold_lines(st);
    host::set_color(screen_of(st), light_green);
}

void draw_trace_segment(StationState& st, int color) {
    draw_line(st, st.prev_pos + graph_left, st.prev_level + graph_top, st.sweep_pos + graph_left,
              st.level + graph_top, color);
}

void step_threshold(StationState& st, Threshold which, bool up) {
    const bool high = which == Threshold::high;
    const ThresholdPlace& place = high ? high_place : low_place;
    int& value = high ? st.high_threshold : st.low_threshold;
    const int arrow_y = up ? 120 : 220;

    hide_pointer(st);
    put_picture(st, place.arrow_x, arrow_y, up ? st.buttons.inc_down : st.buttons.dec_down);
    const int old_value = value;
    draw_threshold_bar(st, place, old_value, white);
    value += up ? 1 : -1;
    if (value > 120) {
        value = 120;
        beep(st);
    } else if (value < 0) {
        value = 0;
        beep(st);
    }
    draw_threshold_bar(st, place, value, blue);
    put_picture(st, place.patch_x, 175, st.pictures.value_patch);
    int text_x = 416;
    int text_y = 176;
    if (high) {
        text_x = up ? 340 : 339;
        text_y = up ? 176 : 175;
    }
    write_text(st, text_x, text_y, blue, std::to_string(value));
    save_settings(st);
    put_picture(st, place.arrow_x, arrow_y, up ? st.buttons.inc_up : st.buttons.dec_up);

    // Lines off the graph are neither erased nor drawn, so a high baseline never puts a
    // threshold line across the hourly chart below the graph.
    if (!st.csa_mode) {
        const int b = st.baseline;
        const int old_level = high ? b - old_value : b + old_value;
        if (on_graph(old_level)) {
            full_width_line(st, old_level, black);
        }
        for (const int level : {b - st.high_threshold, b + st.low_threshold}) {
            if (on_graph(level)) {
                full_width_line(st, level, magenta);
            }
        }
    }
    pause_ms(st, 100);
    show_pointer(st);
    st.pointer.buttons = 0;
    st.last_key = 32;
}

void draw_delay_control(StationState& st) {
    put_picture(st, 490, 120, st.pictures.delay_count_control);
    write_text(st, 495, 125, black, in_language(st, "Délai", "Delay"));
    const double delay_s = st.delay * st.seconds_per_window;
    write_text(st, 495, 140, blue, two_decimals_text(delay_s) + "s");
    if (st.delay != 0 && st.seconds_per_window != 0) {
        write_text(st, 500, 163, black, in_language(st, "Compt.", "Count"));
        write_text(st, 500, 172, blue, std::to_string(std::lround(3600.0 / delay_s)) + "/h");
    }
    save_settings(st);
}

void step_delay(StationState& st, bool up) {
    hide_pointer(st);
    if (up) {
        put_picture(st, 540, 120, st.buttons.inc_down);
    } else {
        put_picture(st, 540, 136, st.buttons.dec_down);
    }
    draw_delay_marker(st, black);
    if (up) {
        st.delay = st.delay < 255 ? st.delay + 1 : 255;
    } else {
        st.delay = st.delay > 1 ? st.delay - 1 : 1;
    }
    draw_delay_marker(st, light_red);
    draw_delay_control(st);
    pause_ms(st, 100);
    if (up) {
        put_picture(st, 540, 120, st.buttons.inc_up);
    } else {
        put_picture(st, 540, 136, st.buttons.dec_up);
    }
    show_pointer(st);
    st.last_key = 32;
}

void draw_counts_panel(StationState& st) {
    host::set_color(screen_of(st), black);
    put_text_patch(st, 490, 265);
    put_text_patch(st, 480, 284);
    put_text_patch(st, 490, 300);
    put_text_patch(st, 500, 314);
    write_hour_count_text(st);
    write_text(st, 325, 285, black,
               in_language(st, "Longueur Echo(s) / H: ", "Length Echoe(s) / H : ") +
                   two_decimals_text(st.hour_length_total * st.seconds_per_window, 6) + "s");
    write_text(st, 325, 300, black,
               in_language(st, "Echo(s) détecté(s) 10 MN: ", "Detected Echoe(s) 10 MN: ") +
                   std::to_string(st.ten_minute_echo_count));
    write_text(st, 325, 315, black,
               in_language(st, "Longueur Echo(s) 10 MN: ", "Length  Echoe(s) 10 MN: ") +
                   two_decimals_text(st.ten_minute_length_total * st.seconds_per_window, 6) + "s");
}

void draw_hour_count_line(StationState& st) {
    put_text_patch(st, 480, 265);
    write_hour_count_text(st);
}

void show_flux(StationState& st) {
    if (!st.about_shown) {
        put_text_patch(st, 369, 322);
    }
    write_flux_label(st, blue);
    if (!st.about_shown) {
        write_text(st, 370, 330, blue, st.flux_text);
    }
    host::set_color(screen_of(st), light_green);
}

void draw_scan_time_line(StationState& st) {
    put_text_patch(st, 420, 248);
    write_scan_time_text(st);
}

void draw_status_label(StationState& st) {
    write_text(st, 34, 75, black, in_language(st, "ETAT  :", "STATUS :"));
}

void draw_recording_status(StationState& st) {
    if (st.record_raw) {
        write_text(st, 493, 231, black, "X");
        write_text(st, 110, 75, black,
                   in_language(st, "FICHIER en cours ", "FILE in Progress ") + '\x10' + ' ' +
                       st.raw_file_name);
    } else {
        write_text(st, 110, 75, black,
                   in_language(st, "Acquisition sans Enregistrement dans un fichier RAW ",
                               "Acquisition without recording in RAW  file          "));
    }
}

void draw_scan_time_status(StationState& st) {
    write_text(st, 110, 75, black,
               in_language(st, "Calcul de la duree du balayage", "Scan time calculation"));
}

void draw_csa_box(StationState& st) {
    put_picture(st, 490, 200, st.pictures.check_box);
    write_text(st, 510, 203, black, "CSA");
    if (st.csa_mode) {
        write_text(st, 493, 203, black, "X");
    }
}

void draw_raw_box(StationState& st) {
    put_picture(st, 490, 228, st.pictures.raw_check_box);
    if (st.record_raw) {
        write_text(st, 493, 231, black, "X");
    }
}

void draw_key_hints(StationState& st, int color) {
    struct Hint {
        int x;
        int y;
        const char* text;
    };
    static constexpr Hint hints[] = {{377, 111, "F2"},    {377, 241, "F3"},   {450, 111, "F9"},
                                     {450, 241, "F10"},   {560, 121, "F5"},   {560, 141, "F8"},
                                     {510, 220, "ALT+W"}, {510, 190, "ALT+A"}};
    for (const Hint& hint : hints) {
        write_text(st, hint.x, hint.y, color, hint.text);
    }
}

void draw_running_screen(StationState& st) {
    write_text(st, 490, 48, white, "Help KEYS:<F1>");
    put_threshold_control_pictures(st);
    paint_block(st, 66, 88, 606, 90, light_grey);
    put_picture(st, 490, 228, st.pictures.raw_check_box);
    draw_csa_box(st);
    draw_threshold_controls(st);
    write_flux_label(st, black);
    draw_status_label(st);
    if (!st.record_raw) {
        clear_status_strip(st);
    }
    draw_recording_status(st);
    if (!st.scan_time_known) {
        clear_status_strip(st);
        if (french(st)) {
            write_text(st, 80, 120, white, host::cp437("Patientez S.V.P !"));
        } else {
            write_text(st, 70, 120, white, host::cp437("Wait Please!"));
        }
        draw_scan_time_status(st);
    } else {
        draw_scan_time_line(st);
        write_text(st, 70, 120, white,
                   in_language(st, "Acquisition en cours...", "Acquisition in Progress..."));
    }
}

void repaint_panel_at_hour_zero(StationState& st) {
    clear_panel(st);
    paint_control_panel(st);
    draw_csa_box(st);
    draw_raw_box(st);
    write_flux_label(st, black);
    if (!st.about_shown) {
        draw_hour_count_line(st);
    }
    write_scan_time_text(st);
    draw_threshold_controls(st);
    if (st.scan_time_known) {
        draw_delay_control(st);
    }
    host::set_color(screen_of(st), blue);
}

void redraw_panel_after_about(StationState& st) {
    paint_block(st, 320, 120, 574, 340, light_grey);
    paint_control_panel(st);
    draw_csa_box(st);
    draw_raw_box(st);
    write_flux_label(st, black);
    write_text(st, 370, 330, blue, st.flux_text);
    write_scan_time_text(st);
    draw_threshold_controls(st);
    draw_hour_chart(st);
    draw_delay_control(st);
    draw_hour_count_line(st);
    draw_counts_panel(st);
}

} // namespace station
