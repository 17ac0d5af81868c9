// Names of the daily and monthly files, and the date caption above the chart.
#pragma once

#include "host/clock.h"
#include "station/core/station_state.h"

#include <string>
#include <string_view>

namespace station {

// Everything derived from one date; texts in code page 437.
struct DateNames {
    std::string day_stamp;       // DDMMYYYY
    std::string short_day_stamp; // DDMMYY
    std::string sta_file_name;
    std::string dat_file_name;
    std::string rmob_file_name;
    std::string date_caption;
    int month = 0;
    int year = 0;
};

// The names for a date; the caption is French when language is "FR", English otherwise.
DateNames date_names_for(const host::DosDate& date, std::string_view language);
// Left edge of a caption of that many characters centred on x = 320.
int caption_left_x(std::size_t length);
// Two digits, a leading zero below 10.
std::string two_digits(int value);
// The day's file stamp DDMMYYYY.
std::string day_stamp_for(int day, int month, int year);

// Reads the system date, sets the date names of the state and draws the caption.
void compute_date_names(StationState& st);
// Clears the caption band and draws date_caption centred in it.
void draw_date_caption(StationState& st);

} // namespace station
