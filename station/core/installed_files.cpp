// The folders and the three files the installation provides, made when they are missing so
// that the station also starts on a machine where it was never installed.
#include "station/core/installed_files.h"

#include "host/platform.h"
#include "station/core/station_paths.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace station {

namespace {

// The stamp of no day: "sauve" holding it makes the first start a new observing day.
constexpr std::string_view no_day_stamp = "00000000";

// OBSERVER.CFG as installed: the tags with empty values, so the first start opens the form.
constexpr std::array<std::string_view, 20> observer_tags = {
    "[FIRST NAME]",    "[NAME]",         "[COUNTRY]",          "[CITY]",
    "[LONGITUDE Deg]", "[LONGITUDE MN]", "[LONGITUDE Sec]",    "[LONGITUDE +/-]",
    "[LATITUDE Deg]",  "[LATITUDE MN]",  "[LATITUDE Sec]",     "[LATITUDE +/-]",
    "[FREQUENCY]",     "[ANTENNA]",      "[AZIMUT Deg]",       "[ELEVATION Deg]",
    "[PRE-AMPLIFIER]", "[RECEIVER]",     "[OBSERVING METHOD]", "[REMARKS]"};

void ensure_directory(const host::DriveMap& drives, std::string_view dos_dir) {
    // The layout's folder names end with "\"; the folder itself is mapped without it.
    dos_dir.remove_suffix(1);
    const std::filesystem::path folder = host::map_dos_path(drives, dos_dir);
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        return;
    }
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        const int code =
            ec == std::errc::permission_denied ? host::dos_access_denied : host::dos_path_not_found;
        throw host::DosError(code, folder.string(), ec.message());
    }
}

} // namespace

void ensure_installed_files(StationState& st) {
    const host::DriveMap& drives = st.platform->drives;
    for (std::string_view dir : {station_dir, dat_dir, sta_dir, rmob_dir, raw_dir, ndx_dir}) {
        ensure_directory(drives, dir);
    }
    const std::string settings = dos_file(station_dir, "nv8.CFG");
    if (!host::dos_file_exists(drives, settings)) {
        host::TextWriter writer = host::create_text(drives, settings);
        host::write_line(writer, "*");
        host::close_text(writer);
    }
    const std::string observer = dos_file(station_dir, "OBSERVER.CFG");
    if (!host::dos_file_exists(drives, observer)) {
        host::TextWriter writer = host::create_text(drives, observer);
        for (std::string_view tag : observer_tags) {
            host::write_line(writer, tag);
            host::write_line(writer, tag == "[OBSERVING METHOD]" ? "Noctil v 8.2 Software" : "");
        }
        host::close_text(writer);
    }
    const std::string day_marker = dos_file(station_dir, "sauve");
    if (!host::dos_file_exists(drives, day_marker)) {
        host::TextWriter writer = host::create_text(drives, day_marker);
        host::write_line(writer, no_day_stamp);
        host::close_text(writer);
    }
}

} // namespace station
