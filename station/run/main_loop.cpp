// One pass per sampling window: classify, plot, store and record the level, run the sweep
// end, then serve at most the commands whose key waits in last_key or whose box was clicked.
#include "station/core/main_loop.h"

#include "host/colors.h"
#include "host/platform.h"
#include "station/acquisition/echo_detection.h"
#include "station/acquisition/live_display.h"
#include "station/acquisition/minute_log.h"
#include "station/acquisition/raw_recording.h"
#include "station/acquisition/sampling.h"
#include "station/core/settings_file.h"
#include "station/records/day_counts.h"
#include "station/screens/about_box.h"
#include "station/screens/buttons.h"
#include "station/screens/screen_services.h"

namespace station {

namespace {

using namespace host::color;

constexpr std::uint8_t no_key = 32;

bool is_quit_key(std::uint8_t key) {
    return key == 27 || key == 45 || key == 16;
}

bool key_or_click(const StationState& st, std::uint8_t key, HitBox box) {
    return st.last_key == key || clicked(st.pointer, box);
}

void clear_button_word(StationState& st) {
    st.pointer.buttons = 0;
}

// Acquisition stops here: the minute in progress gets its line, stamped now, and every
// buffered line goes to the day's minute log. The ten-minute counters carry over.
void close_minute_in_progress(StationState& st) {
    append_minute_line(st);
    write_buffered_minute_lines(st);
}

// Before a restart the hour's count is stored too, so the next start reloads the true count.
// An hour that ended since the last sweep end is closed as that sweep end would have closed
// it, so a month that ended just before gets its final tables.
void end_acquisition(StationState& st, StationOutcome outcome) {
    close_minute_in_progress(st);
    if (host::get_time(*st.platform).hour != st.current_hour) {
        hour_change(st);
    }
    if (outcome == StationOutcome::restart) {
        write_day_counts(st);
    }
}

StationOutcome quit_button(StationState& st) {
    end_acquisition(st, StationOutcome::quit);
    draw_quit_button(st, true);
    clear_button_word(st);
    return StationOutcome::quit;
}

StationOutcome reset_command(StationState& st) {
    end_acquisition(st, StationOutcome::reset);
    hide_pointer(st);
    draw_reset_button(st, true);
    draw_start_stop(st, StartStop::stopped);
    reset_day_count_file(st);
    return StationOutcome::reset;
}

StationOutcome csa_toggle(StationState& st) {
    end_acquisition(st, StationOutcome::restart);
    hide_pointer(st);
    st.csa_mode = !st.csa_mode;
    write_text(st, 493, 203, st.csa_mode ? black : white, "X");
    st.scan_time = 0;
    st.delay = 0;
    st.seconds_per_window = 0;
    st.scan_time_known = false;
    put_picture(st, 420, 248, st.pictures.text_patch);
    save_settings(st);
    clear_graph(st);
    pause_ms(st, 100);
    show_pointer(st);
    clear_button_word(st);
    st.last_key = no_key;
    return StationOutcome::restart;
}

// The Com command from its rewrite of the settings on (the pause enters it there).
StationOutcome com_rewrite(StationState& st) {
    end_acquisition(st, StationOutcome::restart);
    write_settings_line(st, " ");
    hide_pointer(st);
    clear_status_strip(st);
    return StationOutcome::restart;
}

StationOutcome com_command(StationState& st) {
    st.last_key = no_key;
    draw_start_stop(st, StartStop::stopped);
    clear_button_word(st);
    return com_rewrite(st);
}

void open_about_box(StationState& st) {
    st.last_key = no_key;
    hide_pointer(st);
    draw_help_button(st, true);
    show_about(st, st.language);
    clear_button_word(st);
    pause_ms(st, 100);
    st.about_shown = true;
    show_pointer(st);
}

void close_about_box(StationState& st) {
    hide_pointer(st);
    st.about_shown = false;
    draw_help_button(st, false);
    redraw_panel_after_about(st);
    st.last_key = no_key;
    clear_button_word(st);
    pause_ms(st, 100);
    show_pointer(st);
}

void set_key_hints(StationState& st, bool shown) {
    draw_key_hints(st, shown ? 4 : 7);
    st.last_key = no_key;
    st.help_shown = shown;
}

// No window is taken while paused; the idle polls let the clock run on.
std::optional<StationOutcome> pause_command(StationState& st) {
    hide_pointer(st);
    draw_start_stop(st, StartStop::stopped);
    show_pointer(st);
    bool started = false;
    while (!key_waiting(st)) {
        poll_pointer(st);
        if (clicked(st.pointer, start_box)) {
            started = true;
            break;
        }
        if (clicked(st.pointer, com_box)) {
            return com_rewrite(st);
        }
        if (clicked(st.pointer, quit_box) || quit_wanted(st)) {
            return quit_button(st);
        }
        pause_ms(st, 10);
    }
    if (started) {
        hide_pointer(st);
        draw_start_stop(st, StartStop::running);
        st.last_key = no_key;
        clear_button_word(st);
    } else {
        // The key that resumes is dropped, and the pause is served once: an ordinary key
        // leaves nothing pending, an extended key's scan code is read at the end of the pass.
        st.last_key = no_key;
        read_key_byte(st);
    }
    show_pointer(st);
    return std::nullopt;
}

void store_level(StationState& st, int level) {
    if (st.csa_mode) {
        ++st.ring_pos;
        if (st.ring_pos > st.delay || st.ring_pos >= static_cast<int>(st.level_buffer.size())) {
            st.ring_pos = 0;
        }
        st.level_buffer[static_cast<std::size_t>(st.ring_pos)] = level;
    } else {
        st.level_buffer[static_cast<std::size_t>(st.sweep_pos)] = level;
    }
}

// The commands in the order they are tested; a command that ends the loop ends the pass.
std::optional<StationOutcome> serve_commands(StationState& st) {
    if (key_or_click(st, 19, reset_box)) {
        return reset_command(st);
    }
    if (clicked(st.pointer, quit_box)) {
        return quit_button(st);
    }
    if (key_or_click(st, 17, raw_box)) {
        st.last_key = no_key;
        toggle_recording(st);
    }
    if (key_or_click(st, 63, delay_up_box)) {
        step_delay(st, true);
    }
    if (key_or_click(st, 66, delay_down_box)) {
        step_delay(st, false);
    }
    if (key_or_click(st, 60, high_up_box)) {
        step_threshold(st, Threshold::high, true);
    }
    if (key_or_click(st, 61, high_down_box)) {
        step_threshold(st, Threshold::high, false);
    }
    if (key_or_click(st, 67, low_up_box)) {
        step_threshold(st, Threshold::low, true);
    }
    if (key_or_click(st, 68, low_down_box)) {
        step_threshold(st, Threshold::low, false);
    }
    if (key_or_click(st, 30, csa_box)) {
        return csa_toggle(st);
    }
    if (key_or_click(st, 46, com_box)) {
        return com_command(st);
    }
    if (clicked(st.pointer, help_box) && !st.about_shown) {
        open_about_box(st);
    }
    if (clicked(st.pointer, help_box) && st.about_shown) {
        close_about_box(st);
    }
    if (st.last_key == 59 && !st.help_shown) {
        set_key_hints(st, true);
    }
    if (st.last_key == 59 && st.help_shown) {
        set_key_hints(st, false);
    }
    if (key_or_click(st, 20, stop_box)) {
        return pause_command(st);
    }
    return std::nullopt;
}

} // namespace

std::optional<StationOutcome> run_main_loop_pass(StationState& st) {
    draw_threshold_lines(st);
    const int level = take_window(st);
    st.level = level;
    draw_trace_segment(st, process_window(st, level));
    if (st.csa_mode) {
        update_running_baseline(st);
        ++st.flux_count;
    }
    st.prev_pos = st.sweep_pos;
    st.prev_level = level;
    store_level(st, level);
    if (st.record_raw) {
        write_raw_byte(st, level);
    }
    ++st.sweep_pos;
    if (st.sweep_pos >= StationState::sweep_width) {
        end_of_sweep(st);
    }
    poll_pointer(st);
    if (const auto outcome = serve_commands(st)) {
        return outcome;
    }
    while (key_waiting(st)) {
        st.last_key = read_key_byte(st);
        if (is_quit_key(st.last_key)) {
            end_acquisition(st, StationOutcome::quit);
            return StationOutcome::quit;
        }
    }
    // Closing the window or a stop signal ends the station as the Quit button does.
    if (quit_wanted(st)) {
        return quit_button(st);
    }
    return std::nullopt;
}

StationOutcome run_main_loop(StationState& st) {
    for (;;) {
        if (const auto outcome = run_main_loop_pass(st)) {
            return *outcome;
        }
    }
}

} // namespace station
