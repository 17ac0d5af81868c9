#include "station/acquisition/calibration.h"

#include "host/clock.h"
#include "host/colors.h"
#include "host/cp437.h"
#include "host/platform.h"
#include "host/screen.h"
#include "station/acquisition/live_display.h"
#include "station/acquisition/sampling.h"
#include "station/core/settings_file.h"
#include "station/screens/com_port_screen.h"
#include "station/screens/main_frame.h"
#include "station/screens/screen_services.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace station {

using namespace host::color;

CalibrationStep add_calibration_level(CalibrationSearch& search, int level) {
    search.sum += level;
    ++search.windows;
    if (search.windows <= search.length) {
        return CalibrationStep::window_added;
    }
    // The average takes length + 1 windows but divides by length: the targets are set on it.
    search.average = search.sum / search.length + 1;
    const double a = search.average;
    double& n = search.adjustment;
    if (n >= calibration_limit) {
        return CalibrationStep::interface_error;
    }
    if (a <= 125 && !search.fine && n > 30000) {
        n += 1000;
    }
    if (a <= 125) {
        n += 100;
    }
    if (a > 125 && a <= 130) {
        n += 10;
        search.length = 29;
        search.fine = true;
    }
    if (a > 150) {
        n -= 2000;
        search.length = 5;
        search.fine = false;
    }
    if (n < 0) {
        return CalibrationStep::interface_error;
    }
    n += 1;
    search.sum = 0;
    search.windows = 0;
    if (a > 130 && a < 135 && search.fine) {
        return CalibrationStep::done;
    }
    return CalibrationStep::adjusted;
}

namespace {

void draw_text(StationState& st, int x, int y, int color, std::string_view utf8) {
    write_text(st, x, y, color, host::cp437(utf8));
}

void draw_reference_line(StationState& st) {
    host::set_color(screen_of(st), cyan);
    host::line(screen_of(st), 30, 227, 285, 227);
}

void draw_wait_notice(StationState& st) {
    draw_text(st, 100, 325, white, french(st) ? "Patientez S.V.P" : "Wait Please... ");
}

void draw_calibration_screen(StationState& st) {
    clear_panel(st);
    draw_status_label(st);
    put_graph_blank(st);
    draw_graph_frame(st);
    draw_wait_notice(st);
    draw_text(st, 110, 75, black,
              french(st) ? "Réglage de l'échantillonnage (Max 60000) : "
                         : "Sampling Adjustment           (Max 60000) : ");
    draw_text(st, 295, 225, black, french(st) ? "◄ Niveau de Référence" : "◄ Reference Level");
    draw_reference_line(st);
}

void show_adjustment(StationState& st, double adjustment) {
    paint_block(st, 449, 65, 608, 85, light_grey);
    char text[32];
    std::snprintf(text, sizeof text, "%6.0f", adjustment);
    draw_text(st, 450, 75, black, text);
}

void draw_calibration_trace(StationState& st, int level) {
    host::set_color(screen_of(st), red);
    host::line(screen_of(st), st.prev_pos + 30, st.prev_level + 100, st.sweep_pos + 30,
               level + 100);
    st.prev_pos = st.sweep_pos;
    st.prev_level = level;
    ++st.sweep_pos;
}

bool quit_key(std::uint8_t key) {
    return key == 27 || key == 45 || key == 16;
}

// Drops every waiting key; true when one of them asks to quit.
bool quit_asked(StationState& st) {
    bool quit = false;
    while (key_waiting(st)) {
        quit = quit_key(read_key_byte(st)) || quit;
    }
    return quit || host::quit_requested(*st.platform);
}

void report_interface_error(StationState& st) {
    st.com_port_name = " ";
    st.sampling_adjustment = 128;
    write_settings_line(st, " ");
    st.com_port_name = "*";
    show_interface_error(st);
}

} // namespace

CalibrationResult calibrate_sampling(StationState& st) {
    draw_calibration_screen(st);
    interface_power_on(st);
    CalibrationSearch search;
    for (;;) {
        st.sampling_adjustment = search.adjustment;
        const int level = take_window(st);
        draw_calibration_trace(st, level);
        const CalibrationStep step = add_calibration_level(search, level);
        st.sampling_adjustment = search.adjustment;
        if (step == CalibrationStep::interface_error) {
            report_interface_error(st);
            return CalibrationResult::interface_error;
        }
        if (step == CalibrationStep::adjusted || step == CalibrationStep::done) {
            show_adjustment(st, search.adjustment);
        }
        if (st.sweep_pos >= StationState::sweep_width) {
            put_graph_blank(st);
            st.sweep_pos = 0;
            st.prev_pos = 0;
            draw_reference_line(st);
            draw_wait_notice(st);
        }
        if (step == CalibrationStep::done) {
            break;
        }
        if (quit_asked(st)) {
            return CalibrationResult::quit;
        }
    }
    save_settings(st);
    put_graph_blank(st);
    paint_block(st, 290, 220, 608, 280, cyan);
    paint_block(st, 320, 110, 575, 347, light_grey);
    host::set_color(screen_of(st), white);
    host::rectangle(screen_of(st), 319, 109, 576, 347);
    st.baseline = static_cast<int>(std::lround(search.average));
    return CalibrationResult::done;
}

int scan_seconds(double sweep_start_seconds, int end_seconds_of_day) {
    double end = end_seconds_of_day;
    if (end < sweep_start_seconds) {
        end += 86400;
    }
    return static_cast<int>(std::lround(end - sweep_start_seconds));
}

void measure_scan_time(StationState& st) {
    const host::DosTime now = host::get_time(*st.platform);
    st.scan_time =
        scan_seconds(st.sweep_start_seconds, now.hour * 3600 + now.minute * 60 + now.second);
    st.seconds_per_window = st.scan_time / 256.0;
    st.delay = 10;
    save_settings(st);
    draw_scan_time_line(st);
    st.scan_time_known = true;
    draw_delay_control(st);
    clear_status_strip(st);
    draw_status_label(st);
    draw_recording_status(st);
}

} // namespace station
