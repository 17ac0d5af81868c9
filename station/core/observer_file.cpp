#include "station/core/observer_file.h"

namespace station {

namespace {

// Characters first..first+count-1 (counted from 1), as far as the text reaches.
std::string characters(const std::string& text, std::size_t first, std::size_t count) {
    return first - 1 < text.size() ? text.substr(first - 1, count) : std::string{};
}

} // namespace

std::array<std::string, observer_file_line_count> observer_file_lines(const ObserverProfile& p) {
    // In the order of observer_tags.
    const std::array<std::string, observer_tags.size()> values = {
        p.first_name,
        p.name,
        p.country,
        p.city,
        characters(p.longitude_entry, 1, 3),
        characters(p.longitude_entry, 5, 2),
        characters(p.longitude_entry, 7, 2),
        p.longitude_sign,
        characters(p.latitude_entry, 1, 2),
        characters(p.latitude_entry, 4, 2),
        characters(p.latitude_entry, 6, 2),
        p.latitude_sign,
        p.frequency,
        p.antenna,
        p.azimuth,
        p.elevation,
        p.preamplifier,
        p.receiver,
        std::string(observing_method),
        p.remarks,
    };
    std::array<std::string, observer_file_line_count> lines;
    for (std::size_t i = 0; i < observer_tags.size(); ++i) {
        lines[2 * i] = std::string(observer_tags[i]);
        lines[2 * i + 1] = values[i];
    }
    return lines;
}

std::string_view profile_field_text(std::string_view stored) {
    const std::size_t first = stored.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return stored.substr(first, stored.find_last_not_of(' ') - first + 1);
}

} // namespace station
