// The station's run: the main screen once, then observing started as often as the
// operator's commands ask, then the shutdown with the closing screen and the final tables.
#include "station/core/startup.h"

#include "host/colors.h"
#include "host/cp437.h"
#include "host/platform.h"
#include "station/acquisition/calibration.h"
#include "station/acquisition/echo_detection.h"
#include "station/acquisition/live_display.h"
#include "station/acquisition/minute_log.h"
#include "station/acquisition/raw_recording.h"
#include "station/acquisition/sampling.h"
#include "station/core/main_loop.h"
#include "station/core/runtime_error_report.h"
#include "station/core/settings_file.h"
#include "station/core/station_paths.h"
#include "station/records/date_names.h"
#include "station/records/day_counts.h"
#include "station/records/monthly_tables.h"
#include "station/records/observer_form.h"
#include "station/records/observer_profile.h"
#include "station/screens/buttons.h"
#include "station/screens/com_port_screen.h"
#include "station/screens/language_screen.h"
#include "station/screens/main_frame.h"
#include "station/screens/screen_services.h"

#include <cstdint>
#include <string>

namespace station {

namespace {

using namespace host::color;

bool is_quit_key(std::uint8_t key) {
    return key == 27 || key == 45 || key == 16;
}

bool port_chosen(const StationState& st) {
    return st.com_port_name == "COM1" || st.com_port_name == "COM2" || st.com_port_name == "COM3" ||
           st.com_port_name == "COM4";
}

bool port_address(int uart_base) {
    return uart_base == 1016 || uart_base == 760 || uart_base == 1000 || uart_base == 744;
}

bool language_chosen(const StationState& st) {
    return st.language == "FR" || st.language == "GB";
}

void draw_observer_caption(StationState& st) {
    write_text(st, 50, 48, yellow, "OBS: " + st.observer.first_name + " " + st.observer.name);
    draw_status_label(st);
}

std::string read_day_marker(StationState& st) {
    host::TextReader reader =
        host::open_text_for_reading(st.platform->drives, dos_file(station_dir, "sauve"));
    return host::read_text_line(reader);
}

void write_day_marker(StationState& st) {
    host::TextWriter writer =
        host::create_text(st.platform->drives, dos_file(station_dir, "sauve"));
    host::write_line(writer, st.day_stamp);
    host::close_text(writer);
}

void create_empty_minute_log(StationState& st) {
    host::TextWriter writer =
        host::create_text(st.platform->drives, dos_file(dat_dir, st.dat_file_name));
    host::close_text(writer);
}

void draw_chart_ticks(StationState& st) {
    for (int y = 405; y <= 455; y += 10) {
        draw_line(st, 30, y, 32, y, black);
    }
}

void draw_date_caption_centred(StationState& st) {
    write_text(st, caption_left_x(st.date_caption.size()), 375, black, st.date_caption);
}

int seconds_of_day(StationState& st) {
    const host::DosTime now = host::get_time(*st.platform);
    return now.hour * 3600 + now.minute * 60 + now.second;
}

void write_closing_screen(StationState& st) {
    host::Platform& platform = *st.platform;
    if (platform.screen.open) {
        host::close_graphics(platform.screen);
    }
    host::TextConsole& console = platform.console;
    host::text_color(console, yellow);
    host::text_background(console, blue);
    host::clr_scr(console);
    host::goto_xy(console, 5, 5);
    host::write_line(console, "BY from NOCTIL V 8.2 DOS !");
    host::goto_xy(console, 5, 7);
    host::write_line(console, host::cp437("Your minute logs, day counts and monthly tables are in "
                                          "c:\\noctilv8\\datas\\"));
    host::text_color(console, light_grey);
    host::goto_xy(console, 5, 9);
    host::write_line(console, "Clear skies and many meteors.");
}

} // namespace

void open_station_screen(StationState& st) {
    st.language = "}";
    st.flux_count = 1;
    st.tables_for_last_month = false;
    hide_pointer(st);
    host::open_graphics(st.platform->screen);
    host::clear_device(st.platform->screen);
    fill_background(st);
    build_main_screen(st);
}

int run_station(StationState& st) {
    try {
        open_station_screen(st);
        for (;;) {
            const StationOutcome outcome = start_observing(st);
            if (outcome == StationOutcome::quit) {
                break;
            }
            if (outcome == StationOutcome::reset) {
                reset_restart(st);
            }
        }
        shutdown_station(st);
        return 0;
    } catch (const host::DosError& error) {
        return report_runtime_error(st, error);
    }
}

StationOutcome start_observing(StationState& st) {
    if (const auto outcome = begin_observing(st)) {
        return *outcome;
    }
    return run_main_loop(st);
}

std::optional<StationOutcome> begin_observing(StationState& st) {
    st.sampling_adjustment = 1.0;
    st.scan_time = 0;
    st.hour_echo_count = 0;
    st.hour_count_loaded = false;
    st.minute_echo_count = 0;
    st.sweep_pos = 0;
    st.prev_pos = 0;
    st.pointer = host::PointerState{320, 300, 0};

    load_settings(st);
    if (st.csa_mode) {
        write_text(st, 493, 203, black, "X");
    }
    if (st.high_threshold < 0 || st.high_threshold > 120) {
        st.high_threshold = 70;
    }
    if (st.low_threshold < 0 || st.low_threshold > 120) {
        st.low_threshold = 70;
    }
    if (!language_chosen(st)) {
        choose_language(st);
        if (quit_wanted(st)) {
            return StationOutcome::quit;
        }
    }
    read_observer_name(st);
    if (st.observer.name.size() < 3) {
        run_observer_form(st);
        if (quit_wanted(st)) {
            return StationOutcome::quit;
        }
    }
    draw_observer_caption(st);

    init_acquisition(st);

    if (!port_chosen(st)) {
        st.com_port_name = "*";
        select_com_port(st);
        if (quit_wanted(st)) {
            return StationOutcome::quit;
        }
    }
    if (!port_chosen(st)) {
        return st.last_key == 19 ? StationOutcome::reset : StationOutcome::quit;
    }
    // A quit key given on a first-use screen ends observing before acquisition begins.
    if (is_quit_key(st.last_key)) {
        return StationOutcome::quit;
    }
    st.uart_base = uart_base_for_port(st.com_port_name);
    put_picture(st, 325, 120, st.pictures.threshold_control);
    put_picture(st, 400, 120, st.pictures.threshold_control);
    draw_csa_box(st);
    draw_raw_box(st);

    // Calibration keeps the adjustment below 60000 (a window of 0.6 s); a hand-edited value
    // beyond would make windows of minutes or hours, so it is found again as well.
    if (st.sampling_adjustment <= 100 || st.sampling_adjustment >= calibration_limit) {
        switch (calibrate_sampling(st)) {
        case CalibrationResult::done:
            break;
        case CalibrationResult::quit:
            return StationOutcome::quit;
        case CalibrationResult::interface_error:
            // The day count file already holds the hour's true count: every way out of the
            // main loop stores it, and this start has counted nothing yet.
            return StationOutcome::restart;
        }
    }

    st.level_buffer.fill(127);
    {
        // The start-up baseline of 127 is only for the display: it joins no minute's mean.
        const double flux_sum = st.flux_sum;
        const int minute_mean_flux = st.minute_mean_flux;
        update_sweep_baseline(st);
        st.flux_sum = flux_sum;
        st.minute_mean_flux = minute_mean_flux;
    }

    load_hour_chart(st);
    st.hour_count_loaded = true;
    st.sweep_pos = 0;
    draw_start_stop(st, StartStop::running);
    // current_hour stays the hour the acquisition initialisation named the files for and whose
    // count was just loaded: when the port screen or calibration ran into a later hour, the
    // first sweep end closes that hour and opens the new one.

    interface_power_on(st);

    st.level = 127;
    st.prev_level = 127;
    if (st.scan_time > 0) {
        premeasure_baseline(st);
    }
    st.sweep_pos = 0;
    st.prev_pos = 0;
    st.scan_time_known = st.scan_time > 0;

    if (!is_quit_key(st.last_key)) {
        draw_running_screen(st);
        save_settings(st);
    }

    st.seconds_per_window = st.scan_time / 256.0;
    if (st.delay < 0) {
        st.delay = 1;
    }
    // A hand-edited Delay beyond the range of the control and the CSA ring is held at its top.
    if (st.delay > 255) {
        st.delay = 255;
    }
    if (st.scan_time_known) {
        draw_delay_control(st);
    }
    if (!st.about_shown) {
        draw_counts_panel(st);
    }

    // An open RAW file goes on from its end (the acquisition initialisation set the offset).
    if (!host::byte_file_open(st.raw_file)) {
        st.raw_offset = 0;
    }
    st.tail_count = 0;
    show_pointer(st);
    write_restart_marker(st);

    st.sweep_start_seconds = seconds_of_day(st);
    st.minute_lengths_pending = 0;
    st.echo_length = 0;
    return std::nullopt;
}

void init_acquisition(StationState& st) {
    compute_date_names(st);
    const std::string last_day = read_day_marker(st);
    if (host::byte_file_open(st.raw_file)) {
        close_raw_file(st);
    }
    if (last_day != st.day_stamp) {
        create_day_count_file(st);
        create_empty_minute_log(st);
        write_day_marker(st);
    }

    const int hour = host::get_time(*st.platform).hour;
    st.raw_file_name = st.short_day_stamp + two_digits(hour) + ".RAW";
    st.ndx_file_name = st.short_day_stamp + two_digits(hour) + ".NDX";
    if (st.record_raw) {
        open_raw_files(st);
    }
    st.current_hour = hour;
    if (st.current_hour == 0) {
        repaint_panel_at_hour_zero(st);
    }

    clear_status_strip(st);
    draw_recording_status(st);

    draw_graph_frame(st);
    paint_block(st, 35, 370, 608, 385, light_grey);
    draw_chart_ticks(st);
    draw_hour_chart(st);
    if (!st.about_shown) {
        draw_hour_count_line(st);
        draw_status_label(st);
        draw_date_caption_centred(st);
    }
}

void reset_restart(StationState& st) {
    write_settings_line(st, "*");
    st.com_port_name = "*";
    pause_ms(st, 150);
    draw_reset_button_after_reset(st);
    show_pointer(st);
    st.uart_base = 0;
    st.language = "}";
}

void shutdown_station(StationState& st) {
    if (host::byte_file_open(st.raw_file)) {
        close_raw_file(st);
    }
    // The hour's count is stored only once this observing start has loaded it: a station
    // stopped on a first-use screen or during calibration holds 0, not the stored count.
    const bool count_known = st.hour_count_loaded;
    if (count_known) {
        write_day_counts(st);
    }
    write_closing_screen(st);
    if (port_address(st.uart_base)) {
        interface_power_off(st);
    }
    // The tables need the date names of an acquisition initialisation.
    if (st.day_stamp.empty() || (is_quit_key(st.last_key) && st.scan_time <= 1)) {
        return;
    }
    if (count_known) {
        write_day_counts(st);
    }
    write_rmob_table(st);
    write_rlen_table(st);
    write_flux_table(st);
}

} // namespace station
