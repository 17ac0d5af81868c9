#include "station/core/number_text.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(NumberText, IntegersSkipLeadingBlanksAndRefuseAnythingElse) {
    struct Case {
        const char* text;
        int value;
        const char* shortest; // as text, beyond the range of int too
    };
    const Case cases[] = {
        {"37", 37, "37"},
        {"  5", 5, "5"},
        {"-12", -12, "-12"},
        {"+7", 7, "7"},
        {"", 0, "0"},
        {"?", 0, "0"},
        {"12a", 0, "0"},
        {"1 ", 0, "0"},
        {"\x01\xff", 0, "0"},
        {"-", 0, "0"},
        {"-007", -7, "-7"},
        {"-0", 0, "0"},
        {"99999999999", 0, "99999999999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integer_from_text(c.text), c.value) << "case=" << c.text;
        EXPECT_EQ(integer_text(c.text), c.shortest) << "case=" << c.text;
    }
}

TEST(NumberText, RealsTakeFixedAndExponentFormsOnly) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"  0.59", 0.59},
        {"75.00", 75.0},
        {"127", 127.0},
        {"-1.5", -1.5},
        {"1e2", 100.0},
        {"1.", 1.0},
        {".5", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"1e999", 0.0},
        {"0x10", 0.0},
        {"1.2.3", 0.0},
        {"", 0.0},
        {"12 ", 0.0},
        {"-", 0.0},
        {"+2.25", 2.25},
        {"1234567890123456.5", 1234567890123456.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(real_from_text(c.text), c.value) << "case=" << c.text;
    }
}

TEST(NumberText, RoundingGoesHalfAwayFromZeroAndNeverWritesMinusZero) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "1"}, {1.5, "2"}, {2.5, "3"}, {-0.4, "0"}, {-2.5, "-3"}, {1234.49, "1234"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rounded_text(c.value), c.text) << "case=" << c.value;
    }
    EXPECT_EQ(round_half_away(2.5), 3);
    EXPECT_EQ(round_half_away(-2.5), -3);
}

TEST(NumberText, TwoDecimalsRoundHalfAwayAndPadToTheWidth) {
    struct Case {
        double value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {5.625, 0, "5.63"},    {0.125, 6, "  0.13"},     {0.5859375, 0, "0.59"},
        {0.0, 6, "  0.00"},    {1171.875, 6, "1171.88"}, {-0.125, 0, "-0.13"},
        {-0.004, 6, "  0.00"}, {117.1875, 6, "117.19"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(two_decimals_text(c.value, c.width), c.text) << "case=" << c.value;
    }
}

} // namespace
} // namespace station
