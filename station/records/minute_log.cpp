#include "station/acquisition/minute_log.h"

#include "host/dos_files.h"
#include "host/platform.h"
#include "station/acquisition/live_display.h"
#include "station/core/station_paths.h"
#include "station/records/number_text.h"

#include <cstdio>

namespace station {

std::string format_minute_line(int hour, int minute, int length_windows, double seconds_per_window,
                               int echo_count, int mean_flux) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d;", hour, minute);
    return stamp + two_decimals_text(length_windows * seconds_per_window, 6) + "s;" +
           std::to_string(length_windows) + ";" + std::to_string(echo_count) + ";" +
           std::to_string(mean_flux);
}

void write_restart_marker(StationState& st) {
    host::TextWriter writer =
        host::append_text(st.platform->drives, dos_file(dat_dir, st.dat_file_name));
    host::write_line(writer, "*;*;*;*;*");
    host::close_text(writer);
}

void append_minute_line(StationState& st, const host::DosTime& now) {
    MinuteLineBuffer& buffer = st.minute_lines;
    if (buffer.count == MinuteLineBuffer::capacity) {
        write_buffered_minute_lines(st);
    }
    st.minute_length_total = st.minute_lengths_pending;
    st.hour_length_total += st.minute_length_total;
    st.ten_minute_length_total += st.minute_length_total;
    buffer.lines[static_cast<std::size_t>(buffer.count)] =
        format_minute_line(now.hour, now.minute, st.minute_length_total, st.seconds_per_window,
                           st.minute_echo_count, st.minute_mean_flux);
    ++buffer.count;
    if (!st.about_shown) {
        draw_counts_panel(st);
    }
    st.flux_sum = 0;
    st.flux_count = 1;
    st.minute_mean_flux = 0;
    st.echo_length = 0;
    st.minute_length_total = 0;
    st.minute_lengths_pending = 0;
    st.minute_echo_count = 0;
    st.last_minute = now.minute;
}

void append_minute_line(StationState& st) {
    append_minute_line(st, host::get_time(*st.platform));
}

void write_buffered_minute_lines(StationState& st) {
    MinuteLineBuffer& buffer = st.minute_lines;
    host::TextWriter writer =
        host::append_text(st.platform->drives, dos_file(dat_dir, st.dat_file_name));
    for (int i = 0; i < buffer.count; ++i) {
        host::write_line(writer, buffer.lines[static_cast<std::size_t>(i)]);
    }
    host::close_text(writer);
    for (int i = 0; i < buffer.count; ++i) {
        buffer.lines[static_cast<std::size_t>(i)].clear();
    }
    buffer.count = 0;
}

void flush_minute_lines(StationState& st) {
    write_buffered_minute_lines(st);
    if (!st.about_shown) {
        draw_counts_panel(st);
    }
    st.ten_minute_length_total = 0;
    st.ten_minute_echo_count = 0;
    st.minute_length_total = 0;
    st.minute_lines.flushed_this_mark = true;
}

} // namespace station
