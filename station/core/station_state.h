// The station's one record: settings, interface and input state, acquisition, detection,
// counters, recording, date names, the observer profile and the screen pictures.
#pragma once

#include "host/dos_files.h"
#include "host/input.h"
#include "host/screen.h"

#include <array>
#include <cstdint>
#include <string>

namespace host {
struct Platform;
}

namespace station {

// The observer's texts as kept in OBSERVER.CFG.
struct ObserverProfile {
    std::string first_name;
    std::string name;
    std::string country;
    std::string city;
    std::string longitude_entry; // DDD.MMSS as typed in the form
    std::string longitude_degrees;
    std::string longitude_minutes;
    std::string longitude_seconds;
    std::string longitude_sign; // "-" east, "+" west
    std::string latitude_entry; // DD.MMSS as typed in the form
    std::string latitude_degrees;
    std::string latitude_minutes;
    std::string latitude_seconds;
    std::string latitude_sign; // "-" south, "+" north
    std::string frequency;
    std::string antenna;
    std::string azimuth;
    std::string elevation;
    std::string preamplifier;
    std::string receiver;
    std::string remarks;
};

// Button pictures made once at start-up.
struct ButtonImages {
    host::Image big_up;
    host::Image big_down;
    host::Image small_up;
    host::Image small_down;
    host::Image inc_up;
    host::Image inc_down;
    host::Image dec_up;
    host::Image dec_down;
};

// Pictures captured while the main screen is built, put back to restore parts of it.
struct ScreenPictures {
    host::Image value_patch;
    host::Image text_patch;
    host::Image graph_blank;
    host::Image threshold_control;
    host::Image delay_count_control;
    host::Image check_box;
    host::Image raw_check_box;
};

// Minute lines waiting for the next ten-minute mark.
struct MinuteLineBuffer {
    static constexpr int capacity = 21;
    std::array<std::string, capacity> lines{};
    int count = 0;
    bool flushed_this_mark = false;
};

struct StationState {
    host::Platform* platform = nullptr;

    // Settings, kept in nv8.CFG.
    std::string com_port_name;
    double sampling_adjustment = 0;
    int high_threshold = 0;
    int low_threshold = 0;
    bool record_raw = false;
    int scan_time = 0;
    double seconds_per_window = 0;
    int delay = 0;
    std::string language;
    bool csa_mode = false;

    // Interface, keyboard and pointer.
    int uart_base = 0;
    std::uint8_t last_key = 0;
    host::PointerState pointer{};
    bool help_shown = false;
    bool about_shown = false;

    // Acquisition.
    static constexpr int sweep_width = 255;
    int sweep_pos = 0;
    int level = 0;
    int prev_pos = 0;
    int prev_level = 0;
    std::array<int, 641> level_buffer{};
    int ring_pos = 0;
    int baseline = 0;
    std::string flux_text;
    bool scan_time_known = false;
    double sweep_start_seconds = 0;

    // Detection and counting. Only the running sum of the minute's echo lengths is kept,
    // so any number of echoes may end within one minute.
    int hold = 0;
    int tail_count = 0;
    int echo_length = 0;
    int minute_lengths_pending = 0; // echo lengths recorded since the last minute line, in windows
    int current_hour = 0;
    int hour_echo_count = 0;
    bool hour_count_loaded = false; // hour_echo_count is the hour's true count, safe to store
    int minute_echo_count = 0;
    int ten_minute_echo_count = 0;
    int minute_length_total = 0;
    int ten_minute_length_total = 0;
    int hour_length_total = 0;
    double flux_sum = 0;
    int flux_count = 0;
    int minute_mean_flux = 0;
    int last_minute = 0;
    MinuteLineBuffer minute_lines;

    // Recording.
    std::string raw_file_name;
    std::string ndx_file_name;
    double raw_offset = 0;
    double raw_offset_prev = 0;
    host::ByteFile raw_file;
    host::ByteFile ndx_file; // kept open beside the RAW file while recording

    // Date names.
    std::string day_stamp;
    std::string short_day_stamp;
    std::string sta_file_name;
    std::string dat_file_name;
    std::string rmob_file_name;
    std::string date_caption;
    int names_month = 0;
    int names_year = 0;
    bool tables_for_last_month = false;

    // Day counts and chart.
    std::array<std::int16_t, 24> hour_counts{};
    double chart_scale = 1.0;

    ObserverProfile observer;
    ButtonImages buttons;
    ScreenPictures pictures;
};

// How a run of the main loop (or a first-use screen) ends observing.
enum class StationOutcome { quit, reset, restart };

} // namespace station
