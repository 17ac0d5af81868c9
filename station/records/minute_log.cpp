#include "station/records/minute_log.h"

#include "host/dos_files.h"
#include "host/platform.h"
#include "station/core/number_text.h"
#include "station/core/station_paths.h"

#include <cstdio>

namespace station {

namespace {

std::string minute_log_path(const StationState& st) {
    return dos_file(dat_dir, st.dates.dat_file_name);
}

} // namespace

std::string format_minute_line(int hour, int minute, int length_windows, double seconds_per_window,
                               int echo_count, int mean_flux) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d;", hour, minute);
    return stamp + two_decimals_text(length_windows * seconds_per_window, 6) + "s;" +
           std::to_string(length_windows) + ";" + std::to_string(echo_count) + ";" +
           std::to_string(mean_flux);
}

void create_empty_minute_log(StationState& st) {
    host::TextWriter writer = host::create_text(st.platform->drives, minute_log_path(st));
    host::close_text(writer);
}

void write_restart_marker(StationState& st) {
    host::TextWriter writer = host::append_text(st.platform->drives, minute_log_path(st));
    host::write_line(writer, "*;*;*;*;*");
    host::close_text(writer);
}

void append_minute_line(StationState& st, const host::DosTime& now) {
    MinuteLineBuffer& buffer = st.minute_lines;
    if (buffer.count == MinuteLineBuffer::capacity) {
        write_buffered_minute_lines(st);
    }
    MinuteTally& minute = st.tallies.minute;
    const int length_windows = minute.ended_echo_windows;
    st.tallies.hour.length_windows += length_windows;
    st.tallies.ten_minutes.length_windows += length_windows;
    buffer.lines[static_cast<std::size_t>(buffer.count)] =
        format_minute_line(now.hour, now.minute, length_windows, st.settings.seconds_per_window,
                           minute.echo_count, minute.mean_flux);
    ++buffer.count;
    minute = MinuteTally{};
    minute.flux_count = 1;
    minute.last_minute = now.minute;
    // An echo still held counts its length from the minute boundary.
    st.detector.echo_windows = 0;
}

void append_minute_line(StationState& st) {
    append_minute_line(st, host::get_time(*st.platform));
}

void write_buffered_minute_lines(StationState& st) {
    MinuteLineBuffer& buffer = st.minute_lines;
    host::TextWriter writer = host::append_text(st.platform->drives, minute_log_path(st));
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
    st.tallies.ten_minutes = TenMinuteTally{};
    st.minute_lines.flushed_this_mark = true;
}

} // namespace station
