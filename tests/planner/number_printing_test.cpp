#include "planner/number_printing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumberPrinting, Items) {
    struct Case {
        float value;
        const char* item;
    };
    const Case cases[] = {
        {0.5f, " .5 "},
        {0.0012f, " .0012 "},
        {12345678.0f, " 1.234568E+07 "},
        {1.5e-8f, " 1.5E-08 "},
        {-12.0f, "-12 "},
        {100.0f, " 100 "},
        {0.0f, " 0 "},
        {-0.0f, " 0 "},
        {1234.0f, " 1234 "},
        {1998.0f, " 1998 "},
        {1000000.0f, " 1000000 "},
        {10000000.0f, " 1E+07 "},
        {9999999.0f, " 9999999 "},
        {1234.5f, " 1234.5 "},
        {33.3f, " 33.3 "},
        {-0.25f, "-.25 "},
        {1e-7f, " .0000001 "},
        {1.5e-7f, " 1.5E-07 "},
        {6.630616f, " 6.630616 "},
        {2.0f / 3.0f, " .6666667 "},
        {0.99999999f, " 1 "},
        {3.4028235e38f, " 3.402823E+38 "},
        {-1e-30f, "-1E-30 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planner::number_item(c.value), c.item) << "case=" << c.item;
    }
}

TEST(NumberPrinting, ItemsThatDoNotFitStartANewLine) {
    struct Case {
        int column;
        const char* item;
        const char* placed;
    };
    const Case cases[] = {
        {1, "abc", "abc"},    {78, "abc", "abc"},     // ends in column 80
        {79, "abc", "\nabc"},                         // would pass column 80
        {77, " 12 ", " 12 "}, {78, " 12 ", "\n 12 "}, // the trailing space counts
        {81, "x", "\nx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planner::place_item(c.column, c.item), c.placed)
            << "case=" << c.column << " " << c.item;
    }
    // An item longer than a line on an empty line is not preceded by a line end.
    const std::string long_item(100, 'x');
    EXPECT_EQ(planner::place_item(1, long_item), long_item);
}

TEST(NumberPrinting, TabsAndTheirLineBreak) {
    struct Case {
        int column;
        int tab_column;
        const char* placed;
    };
    const Case cases[] = {
        {4, 5, " "}, {5, 5, ""}, {13, 16, "   "}, {6, 5, "\n    "}, {20, 10, "\n         "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planner::place_tab(c.column, c.tab_column), c.placed)
            << "case=" << c.column << "->" << c.tab_column;
    }
}

TEST(NumberPrinting, LongLinesWrapAfterColumnEighty) {
    int column = 1;
    EXPECT_EQ(planner::wrap_long_lines(column, std::string(80, 'a')), std::string(80, 'a'));
    EXPECT_EQ(column, 81);
    EXPECT_EQ(planner::wrap_long_lines(column, "\n"), "\n") << "a full line ends once";
    EXPECT_EQ(column, 1);
    column = 79;
    EXPECT_EQ(planner::wrap_long_lines(column, "abcd"), "ab\ncd");
    EXPECT_EQ(column, 3);
}

} // namespace
