// The layout of OBSERVER.CFG: twenty tags, each on its line before its value. The installed
// file and the profile the form saves are both written from it.
#pragma once

#include "station/core/station_state.h"

#include <array>
#include <string>
#include <string_view>

namespace station {

inline constexpr std::array<std::string_view, 20> observer_tags = {
    "[FIRST NAME]",    "[NAME]",         "[COUNTRY]",          "[CITY]",
    "[LONGITUDE Deg]", "[LONGITUDE MN]", "[LONGITUDE Sec]",    "[LONGITUDE +/-]",
    "[LATITUDE Deg]",  "[LATITUDE MN]",  "[LATITUDE Sec]",     "[LATITUDE +/-]",
    "[FREQUENCY]",     "[ANTENNA]",      "[AZIMUT Deg]",       "[ELEVATION Deg]",
    "[PRE-AMPLIFIER]", "[RECEIVER]",     "[OBSERVING METHOD]", "[REMARKS]"};

// The value of "[OBSERVING METHOD]", whatever the profile holds.
inline constexpr std::string_view observing_method = "Noctil v 8.2 Software";

inline constexpr int observer_file_line_count = 2 * static_cast<int>(observer_tags.size());

// The file's lines (without line ends): each tag, then its value, the longitude and latitude
// entries split into degrees, minutes and seconds by their places in DDD.MMSS and DD.MMSS.
std::array<std::string, observer_file_line_count> observer_file_lines(const ObserverProfile& p);

// A field's own text: the form stores a field left empty as one blank, and the blanks around
// a value are no part of it.
std::string_view profile_field_text(std::string_view stored);

} // namespace station
