#include "station/records/monthly_tables.h"

#include "host/clock.h"
#include "host/dos_files.h"
#include "host/platform.h"
#include "station/core/station_paths.h"
#include "station/records/date_names.h"
#include "station/records/number_text.h"
#include "station/records/observer_profile.h"
#include "station/records/report_block.h"

namespace station {

namespace {

constexpr int hours_per_day = 24;
constexpr int table_days = 31;

constexpr std::array<std::string_view, 12> month_abbreviations = {
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

struct TableMonth {
    int month = 0;
    int year = 0;
};

TableMonth month_to_write(StationState& st) {
    if (st.tables_for_last_month) {
        return {st.names_month, st.names_year};
    }
    const host::DosDate date = host::get_date(*st.platform);
    return {date.month, date.year};
}

// MM + YY, YY being the third and fourth characters of the four-digit year.
std::string month_suffix(const TableMonth& when) {
    const std::string year = std::to_string(when.year);
    return two_digits(when.month) + (year.size() >= 4 ? year.substr(2, 2) : year);
}

// The hour of a minute line ("HH:MM;..."), or -1 when the line has none from 00 to 23.
int minute_line_hour(std::string_view line) {
    if (line.find('*') != std::string_view::npos) {
        return -1;
    }
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) {
        return -1;
    }
    const std::string_view time = line.substr(0, semicolon);
    const std::size_t colon = time.find(':');
    if (colon != 2) {
        return -1;
    }
    const char tens = time[0];
    const char units = time[1];
    if (tens < '0' || tens > '2' || units < '0' || units > '9') {
        return -1;
    }
    const int hour = (tens - '0') * 10 + (units - '0');
    return hour < hours_per_day ? hour : -1;
}

enum class TableKind { rmob, flux, rlen };

void write_day_row(host::TextWriter& table, const StationState& st, TableKind kind, int day,
                   const TableMonth& when) {
    const std::string stamp = day_stamp_for(day, when.month, when.year);
    const std::string source = kind == TableKind::rmob ? dos_file(sta_dir, stamp + ".sta")
                                                       : dos_file(dat_dir, stamp + ".dat");
    if (!host::dos_file_exists(st.platform->drives, source)) {
        host::write_line(table, missing_day_row(day));
        return;
    }
    host::TextReader file = host::open_text_for_reading(st.platform->drives, source);
    std::string row = day_row_prefix(day);
    if (kind == TableKind::rmob) {
        while (!host::at_end_of_file(file)) {
            row += rmob_cell(host::read_text_line(file));
        }
    } else {
        HourSums sums{};
        while (!host::at_end_of_file(file)) {
            const std::string line = host::read_text_line(file);
            if (kind == TableKind::flux) {
                add_flux_line(line, sums);
            } else {
                add_rlen_line(line, sums);
            }
        }
        for (const double sum : sums) {
            row += sum_cell(sum);
        }
    }
    host::write_line(table, row);
}

void write_table(StationState& st, TableKind kind, std::string_view prefix) {
    read_observer_profile(st);
    const TableMonth when = month_to_write(st);
    const std::string file_name = std::string(prefix) + month_suffix(when) + ".txt";
    if (kind == TableKind::rmob) {
        st.rmob_file_name = file_name;
    }
    host::TextWriter table = host::create_text(st.platform->drives, dos_file(rmob_dir, file_name));
    host::write_line(table, table_header(when.month));
    for (int day = 1; day <= table_days; ++day) {
        write_day_row(table, st, kind, day, when);
    }
    write_observer_block(st, table);
    host::close_text(table);
}

} // namespace

std::string table_header(int month) {
    std::string header;
    if (month >= 1 && month <= 12) {
        header = month_abbreviations[static_cast<std::size_t>(month - 1)];
    }
    header += '|';
    for (int hour = 0; hour < hours_per_day; ++hour) {
        header += ' ' + two_digits(hour) + "h|";
    }
    return header;
}

std::string day_row_prefix(int day) {
    return ' ' + two_digits(day) + '|';
}

std::string missing_day_row(int day) {
    std::string row = day_row_prefix(day);
    for (int hour = 0; hour < hours_per_day; ++hour) {
        row += "??? |";
    }
    return row;
}

std::string pad_cell(std::string_view value) {
    switch (value.size()) {
    case 1:
        return ' ' + std::string(value) + "  ";
    case 2:
        return ' ' + std::string(value) + ' ';
    case 3:
        return std::string(value) + ' ';
    default:
        return std::string(value);
    }
}

std::string rmob_cell(std::string_view line) {
    const std::size_t semicolon = line.find(';');
    std::string_view count =
        semicolon == std::string_view::npos ? line : line.substr(semicolon + 1);
    // An hour without a count: "?", or nothing at all on a damaged line.
    if (count == "?" || count.empty()) {
        count = "??? ";
    }
    return pad_cell(count) + '|';
}

void add_flux_line(std::string_view line, HourSums& sums) {
    const int hour = minute_line_hour(line);
    if (hour < 0) {
        return;
    }
    std::size_t field_start = 0;
    for (int separators = 0; separators < 4; ++separators) {
        const std::size_t semicolon = line.find(';', field_start);
        if (semicolon == std::string_view::npos) {
            return; // no fifth field: counts 0
        }
        field_start = semicolon + 1;
    }
    sums[static_cast<std::size_t>(hour)] += real_from_text(line.substr(field_start));
}

void add_rlen_line(std::string_view line, HourSums& sums) {
    const int hour = minute_line_hour(line);
    if (hour < 0) {
        return;
    }
    const std::string_view rest = line.substr(line.find(';') + 1);
    const std::size_t unit = rest.find('s');
    if (unit == std::string_view::npos) {
        return; // no length field: counts 0
    }
    const double seconds = real_from_text(rest.substr(0, unit));
    if (seconds > 0 && seconds <= 60) {
        sums[static_cast<std::size_t>(hour)] += seconds;
    }
}

std::string sum_cell(double sum) {
    return pad_cell(sum > 0 && sum < 1 ? "1" : rounded_text(sum)) + '|';
}

void write_rmob_table(StationState& st) {
    write_table(st, TableKind::rmob, "RMOB");
}
void write_flux_table(StationState& st) {
    write_table(st, TableKind::flux, "FLUX");
}
void write_rlen_table(StationState& st) {
    write_table(st, TableKind::rlen, "RLEN");
}

} // namespace station
