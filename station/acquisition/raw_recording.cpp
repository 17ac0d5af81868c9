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
    const std::string ndx_path = dos_file(ndx_dir, st.ndx_file_name);
    if (!host::dos_file_exists(drives, ndx_path)) {
        host::TextWriter ndx = host::create_text(drives, ndx_path);
        host::close_text(ndx);
    }
    close_raw_file(st);
    host::open_byte_file(st.raw_file, drives, dos_file(raw_dir, st.raw_file_name), true);
    std::error_code error;
    const auto size = std::filesystem::file_size(st.raw_file.host_path, error);
    st.raw_offset = error ? 0.0 : static_cast<double>(size);
}

void close_raw_file(StationState& st) {
    if (host::byte_file_open(st.raw_file)) {
        host::close_byte_file(st.raw_file);
    }
}

void write_raw_byte(StationState& st, int level) {
    if (!host::byte_file_open(st.raw_file)) {
        return;
    }
    host::write_byte(st.raw_file, static_cast<unsigned char>(level));
}

void write_ndx_line(StationState& st) {
    host::TextWriter ndx =
        host::append_text(st.platform->drives, dos_file(ndx_dir, st.ndx_file_name));
    host::write_line(ndx, format_ndx_line(st.hour_echo_count, st.raw_offset, st.raw_offset_prev));
    host::close_text(ndx);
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
