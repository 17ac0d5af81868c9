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
    struct Case {
        int column;
        std::string text;
        const char* line_end;
        std::string shown;
        int column_after;
    };
    const Case cases[] = {
        {1, std::string(80, 'a'), "\n", std::string(80, 'a'), 81},
        {81, "\n", "\n", "\n", 1}, // a full line ends once
        {79, "abcd", "\n", "ab\ncd", 3},
        {79, "abcd", "\r\n", "ab\r\ncd", 3},
        {5, "x\ny", "\r\n", "x\r\ny", 2},
        {1, std::string(170, 'b'), "\n",
         std::string(80, 'b') + "\n" + std::string(80, 'b') + "\n" + "bbbbbbbbbb", 11},
    };
    for (const Case& c : cases) {
        int column = c.column;
        std::string out = "<";
        planner::append_wrapped(column, c.text, c.line_end, out);
        EXPECT_EQ(out, "<" + c.shown) << "case=" << c.column << " " << c.text.substr(0, 10);
        EXPECT_EQ(column, c.column_after) << "case=" << c.column << " " << c.text.substr(0, 10);
    }
}

} // namespace
