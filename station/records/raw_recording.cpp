#include "station/records/raw_recording.h"

#include "host/dos_files.h"
#include "host/platform.h"
#include "station/core/station_paths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace station {

std::string format_ndx_line(int hour_echo_count, double raw_offset_bytes,
                            double raw_offset_prev_bytes) {
    char line[64];
    std::snprintf(line, sizeof line, "%d;%8.0f;%8.0f", hour_echo_count, raw_offset_bytes,
                  raw_offset_prev_bytes);
    return line;
}

void open_raw_files(StationState& st) {
    const host::DriveMap& drives = st.platform->drives;
    Recording& recording = st.recording;
    close_raw_file(st);
    // The index stays open with the RAW file: a line per sweep costs no open and close.
    host::open_byte_file(recording.ndx_file, drives, dos_file(ndx_dir, recording.ndx_file_name),
                         true);
    host::open_byte_file(recording.raw_file, drives, dos_file(raw_dir, recording.raw_file_name),
                         true);
    std::error_code error;
    const auto size = std::filesystem::file_size(recording.raw_file.host_path, error);
    recording.raw_offset_bytes = error ? 0.0 : static_cast<double>(size);
}

void close_raw_file(StationState& st) {
    if (host::byte_file_open(st.recording.raw_file)) {
        host::close_byte_file(st.recording.raw_file);
    }
    if (host::byte_file_open(st.recording.ndx_file)) {
        host::close_byte_file(st.recording.ndx_file);
    }
}

void write_raw_byte(StationState& st, int level) {
    if (!host::byte_file_open(st.recording.raw_file)) {
        return;
    }
    host::write_byte(st.recording.raw_file, static_cast<unsigned char>(level));
}

void write_ndx_line(StationState& st) {
    Recording& recording = st.recording;
    if (!host::byte_file_open(recording.ndx_file)) {
        host::open_byte_file(recording.ndx_file, st.platform->drives,
                             dos_file(ndx_dir, recording.ndx_file_name), true);
    }
    const std::string line = format_ndx_line(st.tallies.hour.echo_count, recording.raw_offset_bytes,
                                             recording.raw_offset_prev_bytes) +
                             "\r\n";
    for (char c : line) {
        host::write_byte(recording.ndx_file, static_cast<unsigned char>(c));
    }
}

void advance_raw_offsets(StationState& st) {
    Recording& recording = st.recording;
    recording.raw_offset_prev_bytes = recording.raw_offset_bytes + LevelHistory::sweep_width;
    recording.raw_offset_bytes = recording.raw_offset_prev_bytes;
}

} // namespace station
