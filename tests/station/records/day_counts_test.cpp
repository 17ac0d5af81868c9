#include "station/records/day_counts.h"

#include "tests/station/station_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace station {
namespace {

TEST(DayCounts, CountLinesAreReadFromTheColumnsAfterTheHour) {
    struct Case {
        const char* line;
        int line_number;
        int value;
        bool missing;
    };
    const Case cases[] = {
        {"0;37", 0, 37, false},
        {"9;?", 9, 0, true},
        {"14;1234", 14, 1234, false},
        {"14;12345", 14, 1234, false},
        {"3;abc", 3, 0, false},
        {"3;", 3, 0, false},
        {"", 5, 0, true},
        {"7", 7, 0, false},
        {"\xff\x01;\x80?", 2, 0, true},
        {"12;  5", 12, 5, false},
        {"5;-3", 5, -3, false},
    };
    for (const Case& c : cases) {
        const HourCount count = parse_count_line(c.line, c.line_number);
        EXPECT_EQ(count.value, c.value) << "case=" << c.line;
        EXPECT_EQ(count.missing, c.missing) << "case=" << c.line;
    }
}

TEST(DayCounts, MissingHourLine) {
    EXPECT_EQ(missing_hour_line(0), "0;?");
    EXPECT_EQ(missing_hour_line(23), "23;?");
}

using station_test::dos_lines;

constexpr const char* day_file = "datas/sta/05012003.sta";

std::string fresh_file() {
    std::string text;
    for (int hour = 0; hour < 24; ++hour) {
        text += std::to_string(hour) + ";?\r\n";
    }
    return text;
}

// The file with one hour's line replaced.
std::string with_hour(std::string text, int hour, std::string_view count) {
    const std::string old_line = std::to_string(hour) + ";?\r\n";
    const std::size_t at = text.find(hour == 0 ? old_line : "\n" + old_line);
    text.replace(hour == 0 ? at : at + 1, old_line.size(),
                 std::to_string(hour) + ";" + std::string(count) + "\r\n");
    return text;
}

struct DayCountFiles : station_test::RecordsTest {
    DayCountFiles() {
        st.dates.day_stamp = "05012003";
        st.dates.sta_file_name = "05012003.sta";
    }
};

TEST_F(DayCountFiles, FreshFileHoldsTwentyFourUnknownHours) {
    write_station_file(day_file, "0;12\r\n");
    create_day_count_file(st);
    EXPECT_EQ(read_station_file(day_file), fresh_file());
}

TEST_F(DayCountFiles, StoringChangesOnlyTheCurrentHour) {
    struct Case {
        const char* name;
        std::string before;
        int hour;
        int count;
        std::string after;
    };
    const std::string kept_garbage = "7;\x01\xff\x80xyzabcdefghij";
    const Case cases[] = {
        {"fresh, hour 0", fresh_file(), 0, 0, with_hour(fresh_file(), 0, "0")},
        {"hour 23 is the last line", with_hour(fresh_file(), 5, "17"), 23, 42,
         with_hour(with_hour(fresh_file(), 5, "17"), 23, "42")},
        {"short file is completed", dos_lines({"0;5", "1;7"}), 3, 12,
         with_hour(with_hour(with_hour(fresh_file(), 0, "5"), 1, "7"), 3, "12")},
        {"empty lines become unknown hours", dos_lines({"0;5", "", "2;9"}), 4, 1,
         with_hour(with_hour(with_hour(fresh_file(), 0, "5"), 2, "9"), 4, "1")},
        {"long and binary lines are kept to 10 characters",
         dos_lines({"0;123456789012345", kept_garbage}), 2, 3,
         dos_lines({"0;12345678", kept_garbage.substr(0, 10)}) +
             with_hour(fresh_file(), 2, "3").substr(dos_lines({"0;?", "1;?"}).size())},
    };
    for (const Case& c : cases) {
        write_station_file(day_file, c.before);
        st.tallies.hour.current_hour = c.hour;
        st.tallies.hour.echo_count = c.count;
        write_day_counts(st);
        EXPECT_EQ(read_station_file(day_file), c.after) << "case=" << c.name;
    }
}

TEST_F(DayCountFiles, MissingFileStopsTheStation) {
    st.tallies.hour.current_hour = 3;
    EXPECT_THROW(write_day_counts(st), host::DosError);
    EXPECT_THROW(load_day_counts(st), host::DosError);
    EXPECT_THROW(reset_day_count_file(st), host::DosError);
}

TEST_F(DayCountFiles, ResetBacksUpAndStartsAfreshWithTheCurrentHourAtZero) {
    const std::string before = with_hour(with_hour(fresh_file(), 2, "31"), 5, "8");
    write_station_file(day_file, before);
    st.tallies.hour.current_hour = 5;
    st.tallies.hour.echo_count = 8;
    st.tallies.minute.echo_count = 2;
    st.tallies.hour_counts[2] = 31;
    reset_day_count_file(st);
    EXPECT_EQ(read_station_file("datas/sta/05012003.$$$"), before);
    EXPECT_EQ(read_station_file(day_file), with_hour(fresh_file(), 5, "0"));
    EXPECT_EQ(st.tallies.hour.echo_count, 0);
    EXPECT_EQ(st.tallies.minute.echo_count, 0);
    EXPECT_EQ(st.tallies.hour_counts[2], 31); // reloaded by the restart that follows
}

TEST_F(DayCountFiles, LoadRefreshesTheCountsAndTheCurrentHour) {
    struct Case {
        const char* name;
        int hour;
        int echo_count;
    };
    write_station_file(day_file, dos_lines({"0;5", "1;?", "2;abc", "3;", "", "5;1234", "6;12",
                                            "7;9", "8;?", "9;0", "10;77"}));
    const Case cases[] = {{"stored count", 10, 77},
                          {"unknown hour", 1, 0},
                          {"past the end", 20, 0},
                          {"non-number", 2, 0}};
    for (const Case& c : cases) {
        st.tallies.hour.current_hour = c.hour;
        st.tallies.hour.echo_count = 99;
        load_day_counts(st);
        EXPECT_EQ(st.tallies.hour.echo_count, c.echo_count) << "case=" << c.name;
    }
    const std::array<std::int16_t, 24> expected = {5,  -1, 0,  0,  -1, 1234, 12, 9,
                                                   -1, 0,  77, -1, -1, -1,   -1, -1,
                                                   -1, -1, -1, -1, -1, -1,   -1, -1};
    EXPECT_EQ(st.tallies.hour_counts, expected);
}

TEST_F(DayCountFiles, OnlyTheTwentyFourHourLinesAreReadHoweverLargeTheFile) {
    // The day's lines, a thousand more, then zeros to 100 MiB: more than any text file.
    const std::string day = with_hour(with_hour(fresh_file(), 5, "8"), 23, "99");
    std::string more;
    for (int line = 0; line < 1000; ++line) {
        more += "60\r\n";
    }
    write_station_file(day_file, day + more);
    std::filesystem::resize_file(station_file(day_file), 100u << 20);
    st.tallies.hour.current_hour = 5;

    const DayCountFile counts = load_day_counts(st);
    EXPECT_EQ(counts.values.size(), 24u); // the chart's scale sees no line past hour 23
    EXPECT_EQ(st.tallies.hour.echo_count, 8);
    EXPECT_EQ(st.tallies.hour_counts[23], 99);

    st.tallies.hour.echo_count = 9;
    write_day_counts(st);
    EXPECT_EQ(read_station_file(day_file), with_hour(with_hour(fresh_file(), 5, "9"), 23, "99"));
}

} // namespace
} // namespace station
