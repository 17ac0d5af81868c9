// Names of the daily, hourly and monthly files, and the date caption above the chart.
#pragma once

#include "host/clock.h"
#include "station/core/station_state.h"

#include <string>
#include <string_view>

namespace station {

// The names for a date; the caption is French when language is "FR", English otherwise.
DateNames date_names_for(const host::DosDate& date, std::string_view language);
// Two digits, a leading zero below 10.
std::string two_digits(int value);
// The day's file stamp DDMMYYYY.
std::string day_stamp_for(int day, int month, int year);
// The hour's RAW and NDX files: DDMMYYHH.RAW and DDMMYYHH.NDX.
std::string raw_file_name_for(std::string_view short_day_stamp, int hour);
std::string ndx_file_name_for(std::string_view short_day_stamp, int hour);

// Reads the system date and sets the date names of the state; the tables go to this month.
void compute_date_names(StationState& st);

} // namespace station
