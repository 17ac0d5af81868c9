#include "station/records/day_counts.h"

#include "tests/station/records/records_fixture.h"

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

TEST(DayCounts, ScaleAndBarTopsOfTheExamples) {
    struct Case {
        std::vector<int> values;
        double scale_before;
        double divisor;
        double scale_after;
        std::vector<int> tops;
    };
    const Case cases[] = {
        {{50, 7, 0}, 1.0, 1.0, 1.0, {405, 448, 455}},
        {{100, 20}, 1.0, 2.0, 2.0, {405, 445}},
        {{300, 0}, 1.0, 6.0, 6.0, {405, 455}},
        // A later pass at or below 50 draws one pixel per echo, the scale stays.
        {{40, 20}, 6.0, 1.0, 6.0, {415, 435}},
        // Above 50 but under the running scale: the scale is the divisor.
        {{150}, 6.0, 6.0, 6.0, {430}},
        {{-1, 55}, 1.0, 1.1, 1.1, {456, 405}},
        {{60, 1000}, 1.0, 20.0, 20.0, {452, 405}},
        // The top is what is rounded, halves away from zero: 452.5 gives 453, 453.5 gives 454.
        {{100, 5, 3}, 1.0, 2.0, 2.0, {405, 453, 454}},
    };
    for (const Case& c : cases) {
        double scale = c.scale_before;
        const double divisor = chart_divisor(scale, c.values);
        EXPECT_DOUBLE_EQ(divisor, c.divisor) << "case=" << c.values.front();
        EXPECT_DOUBLE_EQ(scale, c.scale_after) << "case=" << c.values.front();
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(bar_top_y(c.values[i], divisor), c.tops[i])
                << "case=" << c.values.front() << " value=" << c.values[i];
        }
    }
    EXPECT_EQ(bar_top_y(80, 1.0), 400); // never above 55 pixels
}

TEST(DayCounts, MissingHourLine) {
    EXPECT_EQ(missing_hour_line(0), "0;?");
    EXPECT_EQ(missing_hour_line(23), "23;?");
}

using records_test::count_pixels;
using records_test::dos_lines;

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

struct DayCountFiles : records_test::RecordsFixture {
    DayCountFiles() {
        st.day_stamp = "05012003";
        st.sta_file_name = "05012003.sta";
    }
};

TEST_F(DayCountFiles, FreshFileHoldsTwentyFourUnknownHours) {
    write(day_file, "0;12\r\n");
    create_day_count_file(st);
    EXPECT_EQ(read(day_file), fresh_file());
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
        write(day_file, c.before);
        st.current_hour = c.hour;
        st.hour_echo_count = c.count;
        write_day_counts(st);
        EXPECT_EQ(read(day_file), c.after) << "case=" << c.name;
    }
}

TEST_F(DayCountFiles, MissingFileStopsTheStation) {
    st.current_hour = 3;
    EXPECT_THROW(write_day_counts(st), host::DosError);
    EXPECT_THROW(load_hour_chart(st), host::DosError);
    EXPECT_THROW(reset_day_count_file(st), host::DosError);
}

TEST_F(DayCountFiles, ResetBacksUpAndStartsAfreshWithTheCurrentHourAtZero) {
    const std::string before = with_hour(with_hour(fresh_file(), 2, "31"), 5, "8");
    write(day_file, before);
    st.current_hour = 5;
    st.hour_echo_count = 8;
    st.minute_echo_count = 2;
    st.hour_counts[2] = 31;
    reset_day_count_file(st);
    EXPECT_EQ(read("datas/sta/05012003.$$$"), before);
    EXPECT_EQ(read(day_file), with_hour(fresh_file(), 5, "0"));
    EXPECT_EQ(st.hour_echo_count, 0);
    EXPECT_EQ(st.minute_echo_count, 0);
    EXPECT_EQ(st.hour_counts[2], 31); // reloaded by the restart that follows
}

TEST_F(DayCountFiles, LoadRefreshesTheCountsAndTheCurrentHour) {
    struct Case {
        const char* name;
        int hour;
        int echo_count;
    };
    write(day_file, dos_lines({"0;5", "1;?", "2;abc", "3;", "", "5;1234", "6;12", "7;9", "8;?",
                               "9;0", "10;77"}));
    const Case cases[] = {{"stored count", 10, 77},
                          {"unknown hour", 1, 0},
                          {"past the end", 20, 0},
                          {"non-number", 2, 0}};
    for (const Case& c : cases) {
        st.current_hour = c.hour;
        st.hour_echo_count = 99;
        load_hour_chart(st);
        EXPECT_EQ(st.hour_echo_count, c.echo_count) << "case=" << c.name;
    }
    const std::array<std::int16_t, 24> expected = {5,  -1, 0,  0,  -1, 1234, 12, 9,
                                                   -1, 0,  77, -1, -1, -1,   -1, -1,
                                                   -1, -1, -1, -1, -1, -1,   -1, -1};
    EXPECT_EQ(st.hour_counts, expected);
}

// The top of hour i's bar, from its back edge: the line x + 38 from the top face's corner
// (the top minus 15) down to 440, drawn last in colour 8. A neighbour of 0 echoes leaves
// that column alone above y = 441.
int measured_bar_top(const host::Screen& screen, int hour) {
    const int x = 35 + 23 * hour + 38;
    for (int y = 370; y <= 441; ++y) {
        if (host::get_pixel(screen, x, y) == 8) {
            return y + 15;
        }
    }
    return -1;
}

struct Chart : records_test::RecordsFixture {
    void draw(std::initializer_list<int> values) {
        st.hour_counts.fill(0);
        int hour = 0;
        for (const int value : values) {
            st.hour_counts[static_cast<std::size_t>(hour++)] = static_cast<std::int16_t>(value);
        }
        draw_hour_chart(st);
    }
    // Black label pixels in an 8-pixel-high text box of `characters` characters.
    int label_pixels(int x, int y, int characters) const {
        return count_pixels(platform.screen, x, y, x + 8 * characters - 1, y + 7, 0);
    }
};

TEST_F(Chart, BarHeightsFollowTheScale) {
    struct Case {
        const char* name;
        std::vector<int> values; // at even hours, odd hours hold 0
        std::vector<int> tops;
    };
    const Case cases[] = {
        {"one pixel per echo", {50, 7, 0, 42, 1}, {405, 448, 455, 413, 454}},
        {"100 and 20", {100, 20}, {405, 445}},
        {"300", {300, 25}, {405, 451}},
        {"the scale stays until the hour change", {40, 150}, {448, 430}},
        {"a later pass at or below 50", {40, 20}, {415, 435}},
    };
    for (const Case& c : cases) {
        st.hour_counts.fill(0);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            st.hour_counts[2 * i] = static_cast<std::int16_t>(c.values[i]);
        }
        draw_hour_chart(st);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(measured_bar_top(platform.screen, static_cast<int>(2 * i)), c.tops[i])
                << "case=" << c.name << " value=" << c.values[i];
        }
    }
    EXPECT_DOUBLE_EQ(st.chart_scale, 6.0);
    EXPECT_EQ(platform.screen.color, 0);
}

TEST_F(Chart, LabelsSitAboveSmallBarsAndInsideLargerOnes) {
    draw({7, 42, 137, -1, 0});
    const int x7 = 35, x42 = 58, x137 = 81, x_missing = 104, x0 = 127;
    const int y7 = 455 - static_cast<int>(7 / 2.74 + 0.5);
    EXPECT_GT(label_pixels(x7 + 16, y7 - 11, 1), 0);
    EXPECT_EQ(label_pixels(x7 + 2, 448, 1), 0);
    EXPECT_GT(label_pixels(x42 + 2, 448, 2), 0);
    EXPECT_GT(label_pixels(x137 - 2, 448, 3), 0);
    const int y_missing = bar_top_y(-1, 137 / 50.0);
    EXPECT_GT(label_pixels(x_missing + 16, y_missing - 11, 1), 0);
    EXPECT_GT(label_pixels(x0 + 16, 455 - 11, 1), 0);

    // The label over the missing hour is the glyph "?" alone.
    host::Screen glyphs;
    host::bar(glyphs, 0, 0, 7, 7);
    host::set_color(glyphs, 0);
    host::out_text_xy(glyphs, 0, 0, "?");
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            EXPECT_EQ(
                host::get_pixel(platform.screen, x_missing + 16 + col, y_missing - 11 + row) == 0,
                host::get_pixel(glyphs, col, row) == 0)
                << "missing hour label at " << col << "," << row;
        }
    }
}

TEST_F(Chart, LoadedChartLabelsUnknownHoursAndFillsOnlyCountedBars) {
    st.sta_file_name = "05012003.sta";
    write(day_file, dos_lines({"0;?", "1;3", "2;0"}));
    load_hour_chart(st);
    EXPECT_EQ(measured_bar_top(platform.screen, 2), 455);
    EXPECT_EQ(measured_bar_top(platform.screen, 1), 452);
    EXPECT_GT(label_pixels(35 + 16, 455 - 11, 1), 0);
    // The top face of a counted bar is filled white; an empty one is not.
    EXPECT_EQ(host::get_pixel(platform.screen, 58 + 18, 452 - 2), 15);
    EXPECT_EQ(host::get_pixel(platform.screen, 81 + 18, 455 - 2), 7);
}

} // namespace
} // namespace station
