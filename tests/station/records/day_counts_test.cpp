#include "station/records/day_counts.h"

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

} // namespace
} // namespace station
