#include "station/records/monthly_tables.h"

#include <gtest/gtest.h>

namespace station {
namespace {

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

TEST(MonthlyTables, HeaderAndRowsLineUpUnderTheColumns) {
    EXPECT_EQ(table_header(1), "jan| 00h| 01h| 02h| 03h| 04h| 05h| 06h| 07h| 08h| 09h| 10h| 11h|"
                               " 12h| 13h| 14h| 15h| 16h| 17h| 18h| 19h| 20h| 21h| 22h| 23h|");
    EXPECT_EQ(table_header(12).substr(0, 4), "dec|");
    EXPECT_EQ(day_row_prefix(5), " 05|");
    EXPECT_EQ(missing_day_row(29), " 29|" + repeated("??? |", 24));
    EXPECT_EQ(missing_day_row(29).size(), table_header(2).size());
}

TEST(MonthlyTables, CellsArePaddedToFourCharacters) {
    struct Case {
        const char* value;
        const char* cell;
    };
    const Case cases[] = {
        {"7", " 7  "}, {"42", " 42 "}, {"137", "137 "}, {"1234", "1234"}, {"12345", "12345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pad_cell(c.value), c.cell) << "case=" << c.value;
    }
}

TEST(MonthlyTables, RmobCellsShowTheStoredCount) {
    struct Case {
        const char* line;
        const char* cell;
    };
    const Case cases[] = {
        {"0;7", " 7  |"}, {"1;?", "??? |"}, {"14;1234", "1234|"}, {"14;12345", "12345|"},
        {"37", " 37 |"},  {"5;", "??? |"},  {"", "??? |"},        {"3;1;2", "1;2 |"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rmob_cell(c.line), c.cell) << "case=" << c.line;
    }
}

TEST(MonthlyTables, FluxAndLengthSumsOfMinuteLines) {
    struct Case {
        std::vector<std::string> lines;
        int hour;
        const char* flux;
        const char* rlen;
    };
    const Case cases[] = {
        {{"12:35;  0.59s;10;2;127", "12:36;  0.00s;0;0;131"}, 12, "258 |", " 1  |"},
        // 0.40 s and 0.30 s make 0.70 s: any activity shows as 1; 75 s is ignored.
        {{"03:01;  0.40s;7;1;0", "03:02;  0.30s;5;1;0", "03:03; 75.00s;1280;1;0"},
         3,
         " 0  |",
         " 1  |"},
        {{"23:59; 30.00s;512;3;100", "23:58; 31.00s;529;4;100"}, 23, "200 |", " 61 |"},
        // Markers, lines with a star and lines without an hour from 00 to 23 are skipped.
        {{"*;*;*;*;*", "04:00;  1.00s;17;1;9*", "24:00;  1.00s;17;1;9", "4:00;  1.00s;17;1;9",
          "04-00;  1.00s;17;1;9", "0400  1.00s;17;1;9"},
         4,
         " 0  |",
         " 0  |"},
        // Damaged fields count 0; a binary line never reaches outside itself.
        {{"05:10;abc s;1;1;x", "05:11", "05:12;", "05:13;\x01\xfe\xff", "05:14;  2.00s;3"},
         5,
         " 0  |",
         " 2  |"},
    };
    for (const Case& c : cases) {
        HourSums flux{};
        HourSums rlen{};
        for (const std::string& line : c.lines) {
            add_flux_line(line, flux);
            add_rlen_line(line, rlen);
        }
        EXPECT_EQ(sum_cell(flux[static_cast<std::size_t>(c.hour)]), c.flux)
            << "case=" << c.lines.front();
        EXPECT_EQ(sum_cell(rlen[static_cast<std::size_t>(c.hour)]), c.rlen)
            << "case=" << c.lines.front();
        for (int hour = 0; hour < 24; ++hour) {
            if (hour != c.hour) {
                EXPECT_EQ(flux[static_cast<std::size_t>(hour)], 0.0) << "case=" << c.lines.front();
                EXPECT_EQ(rlen[static_cast<std::size_t>(hour)], 0.0) << "case=" << c.lines.front();
            }
        }
    }
}

TEST(MonthlyTables, SumCellRounding) {
    struct Case {
        double sum;
        const char* cell;
    };
    const Case cases[] = {
        {0.0, " 0  |"}, {0.01, " 1  |"},   {0.99, " 1  |"},     {1.49, " 1  |"},
        {1.5, " 2  |"}, {9999.4, "9999|"}, {10000.0, "10000|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sum_cell(c.sum), c.cell) << "case=" << c.sum;
    }
}

} // namespace
} // namespace station
