#include "station/acquisition/raw_recording.h"

#include "host/dos_files.h"
#include "host/platform.h"
#include "station/acquisition/live_display.h"
#include "station/core/settings_file.h"
#include "station/core/station_paths.h"
#include "station/screens/screen_services.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace station {

std::string format_ndx_line(int hour_echo_count, double raw_offset, double raw_offset_prev) {
    char line[64];
    std::snprintf(line, sizeof line, "%d;%8.0f;%8.0f", hour_echo_count, raw_offset,
                  raw_offset_prev);
    return line;
}

void open_raw_files(StationState& st) {
    const host::DriveMap& drives = st.platform->drives;
    close_raw_file(st);
    // The index stays open with the RAW file: a line per sweep costs no open and close.
    host::open_byte_file(st.ndx_file, drives, dos_file(ndx_dir, st.ndx_file_name), true);
    host::open_byte_file(st.raw_file, drives, dos_file(raw_dir, st.raw_file_name), true);
    std::error_code error;
    const auto size = std::filesystem::file_size(st.raw_file.host_path, error);
    st.raw_offset = error ? 0.0 : static_cast<double>(size);
}

void close_raw_file(StationState& st) {
    if (host::byte_file_open(st.raw_file)) {
        host::close_byte_file(st.raw_file);
    }
    if (host::byte_file_open(st.ndx_file)) {
        host::close_byte_file(st.ndx_file);
    }
}

void write_raw_byte(StationState& st, int level) {
    if (!host::byte_file_open(st.raw_file)) {
        return;
    }
    host::write_byte(st.raw_file, static_cast<unsigned char>(level));
}

void write_ndx_line(StationState& st) {
    if (!host::byte_file_open(st.ndx_file)) {
        host::open_byte_file(st.ndx_file, st.platform->drives, dos_file(ndx_dir, st.ndx_file_name),
                             true);
    }
    const std::string line =
        format_ndx_line(st.hour_echo_count, st.raw_offset, st.raw_offset_prev) + "\r\n";
    for (char c : line) {
        host::write_byte(st.ndx_file, static_cast<unsigned char>(c));
    }
}

void advance_raw_offsets(StationState& st) {
    st.raw_offset_prev = st.raw_offset + StationState::sweep_width;
    st.raw_offset = st.raw_offset_prev;
}

void toggle_recording(StationState& st) {
    hide_pointer(st);
    clear_status_strip(st);
    if (st.record_raw) {
        st.record_raw = false;
        close_raw_file(st);
        draw_csa_box(st);
        draw_raw_box(st);
        draw_recording_status(st);
        save_settings(st);
    } else {
        st.record_raw = true;
        draw_raw_box(st);
        draw_recording_status(st);
        save_settings(st);
        open_raw_files(st);
    }
    pause_ms(st, 100);
    show_pointer(st);
}

} // namespace station
