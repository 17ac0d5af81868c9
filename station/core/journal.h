// The station's messages for the system's journal: one line on standard error for each start,
// calibration result, interface error, restart and end (a service's standard error is its
// journal). Nothing is written per window.
#pragma once

#include <string_view>

namespace station {

// The version, as --version and the start line name it.
inline constexpr std::string_view station_version = "8.2";

// Writes "noctilv8: " and the text as one line on standard error.
void journal(std::string_view text);

} // namespace station
