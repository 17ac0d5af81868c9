#include "station/records/observer_profile.h"

#include "host/dos_files.h"
#include "host/platform.h"
#include "station/core/station_paths.h"

#include <string>

namespace station {

namespace {

std::string observer_path() {
    return dos_file(station_dir, observer_file_name);
}

// Characters first..first+count-1 (counted from 1), as far as the text reaches.
std::string characters(const std::string& text, std::size_t first, std::size_t count) {
    return first - 1 < text.size() ? text.substr(first - 1, count) : std::string{};
}

} // namespace

std::array<std::string, observer_file_line_count> observer_file_lines(const ObserverProfile& p) {
    const std::pair<std::string_view, std::string> pairs[] = {
        {"[FIRST NAME]", p.first_name},
        {"[NAME]", p.name},
        {"[COUNTRY]", p.country},
        {"[CITY]", p.city},
        {"[LONGITUDE Deg]", characters(p.longitude_entry, 1, 3)},
        {"[LONGITUDE MN]", characters(p.longitude_entry, 5, 2)},
        {"[LONGITUDE Sec]", characters(p.longitude_entry, 7, 2)},
        {"[LONGITUDE +/-]", p.longitude_sign},
        {"[LATITUDE Deg]", characters(p.latitude_entry, 1, 2)},
        {"[LATITUDE MN]", characters(p.latitude_entry, 4, 2)},
        {"[LATITUDE Sec]", characters(p.latitude_entry, 6, 2)},
        {"[LATITUDE +/-]", p.latitude_sign},
        {"[FREQUENCY]", p.frequency},
        {"[ANTENNA]", p.antenna},
        {"[AZIMUT Deg]", p.azimuth},
        {"[ELEVATION Deg]", p.elevation},
        {"[PRE-AMPLIFIER]", p.preamplifier},
        {"[RECEIVER]", p.receiver},
        {"[OBSERVING METHOD]", std::string(observing_method)},
        {"[REMARKS]", p.remarks},
    };
    std::array<std::string, observer_file_line_count> lines;
    std::size_t next = 0;
    for (const auto& [tag, value] : pairs) {
        lines[next++] = std::string(tag);
        lines[next++] = value;
    }
    return lines;
}

void write_observer_profile(StationState& st) {
    host::TextWriter file = host::create_text(st.platform->drives, observer_path());
    for (const std::string& line : observer_file_lines(st.observer)) {
        host::write_line(file, line);
    }
    host::close_text(file);
}

void read_observer_profile(StationState& st) {
    ObserverProfile& p = st.observer;
    // The value lines in file order; the observing method is read and dropped.
    std::string observing_method_line;
    std::string* const values[] = {
        &p.first_name,
        &p.name,
        &p.country,
        &p.city,
        &p.longitude_degrees,
        &p.longitude_minutes,
        &p.longitude_seconds,
        &p.longitude_sign,
        &p.latitude_degrees,
        &p.latitude_minutes,
        &p.latitude_seconds,
        &p.latitude_sign,
        &p.frequency,
        &p.antenna,
        &p.azimuth,
        &p.elevation,
        &p.preamplifier,
        &p.receiver,
        &observing_method_line,
        &p.remarks,
    };
    host::TextReader file = host::open_text_for_reading(st.platform->drives, observer_path());
    for (std::string* value : values) {
        host::read_text_line(file); // the tag, not compared
        *value = host::read_text_line(file);
    }
}

void read_observer_name(StationState& st) {
    host::TextReader file = host::open_text_for_reading(st.platform->drives, observer_path());
    host::read_text_line(file);
    st.observer.first_name = host::read_text_line(file);
    host::read_text_line(file);
    st.observer.name = host::read_text_line(file);
}

} // namespace station
