// The monthly RMOB, FLUX and RLEN hour-by-day tables.
#pragma once

#include "station/core/station_state.h"
#include "station/records/rmob_text.h"

#include <array>
#include <string>
#include <string_view>

namespace station {

// Each rewrites its table for the current month, or for the month of the date names when it
// has just ended (tables_for_last_month). The RMOB writer also stores its name in the date
// names.
void write_rmob_table(StationState& st);
void write_flux_table(StationState& st);
void write_rlen_table(StationState& st);
// The three, RMOB, RLEN and FLUX in that order; returns the month's counts as the RMOB table
// read them, for the RMOB pair written with it.
RmobMonth write_monthly_tables(StationState& st);

struct TableMonth {
    int month = 0;
    int year = 0;
};
// The month the tables are written for now.
TableMonth tables_month(StationState& st);

// "jan| 00h| 01h| ... 23h|" for month 1 to 12.
std::string table_header(int month);
// " DD|"
std::string day_row_prefix(int day);
// The row of a day without source file: the prefix and 24 times "??? |".
std::string missing_day_row(int day);
// A value padded to the four characters under a column (longer texts unchanged).
std::string pad_cell(std::string_view value);
// The RMOB cell of one day count line, with its "|": the count after the ";" when it is a
// decimal number of one to five digits, else "??? " (no data).
std::string rmob_cell(std::string_view line);

using HourSums = std::array<double, 24>;
// Adds the lines of a minute log's text to the hourly sums of the mean flux or of the echo
// seconds; markers and lines without an hour from 00 to 23 are skipped.
void add_flux_lines(std::string_view log_text, HourSums& sums);
void add_rlen_lines(std::string_view log_text, HourSums& sums);
// The FLUX or RLEN cell of an hour's sum, with its "|"; any activity below 1 shows as 1.
std::string sum_cell(double sum);

} // namespace station
