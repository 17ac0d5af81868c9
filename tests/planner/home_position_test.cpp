#include "planner/home_position.h"

#include "planner/constant_table.h"

#include <gtest/gtest.h>

namespace {

using planner::degrees_per_radian;

TEST(HomePosition, LocatorsAndDegrees) {
    struct Case {
        const char* text;
        float longitude_deg;
        float latitude_deg;
    };
    const Case cases[] = {
        {"JN18DU", 2.291667f, 48.854167f},
        {"jn18du", 2.291667f, 48.854167f},
        {" JN18 du ", 2.291667f, 48.854167f},
        {"JN18", 3.0f, 48.5f},
        {"RR99XX", 179.9583f, 89.9792f},
        {"2.3522,48.8566", 2.3522f, 48.8566f},
        {" -0.5 , +51.5 ", -0.5f, 51.5f},
        {"-180,-90", -180.0f, -90.0f},
        {"180,90", 180.0f, 90.0f},
        {".5,0", 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        const planner::HomeSetting home = planner::parse_home_setting(c.text);
        ASSERT_TRUE(home.position.has_value()) << "case=" << c.text << " " << home.problem;
        EXPECT_NEAR(home.position->longitude_deg, c.longitude_deg, 1e-4) << "case=" << c.text;
        EXPECT_NEAR(home.position->latitude_rad * degrees_per_radian, c.latitude_deg, 1e-4)
            << "case=" << c.text;
    }
}

TEST(HomePosition, DegreesAreHeldAsTheBuiltInHomeIs) {
    const planner::GeoPosition built_in = planner::built_in_home();
    const planner::GeoPosition given = planner::home_from_degrees(
        planner::built_in_home_longitude_deg, planner::built_in_home_latitude_deg);
    EXPECT_EQ(given.longitude_deg, built_in.longitude_deg);
    EXPECT_EQ(given.latitude_rad, built_in.latitude_rad);
}

TEST(HomePosition, RefusedValuesSayWhatIsExpected) {
    struct Case {
        const char* text;
        const char* problem_part;
    };
    const Case cases[] = {
        {"", "Maidenhead locator of 6 or 4"},
        {"JN1", "Maidenhead locator of 6 or 4"},
        {"JN18D", "Maidenhead locator of 6 or 4"},
        {"JN18DUX", "Maidenhead locator of 6 or 4"},
        {"SN18DU", "letters A to R"},
        {"JN18DY", "letters A to X"},
        {"J118DU", "Maidenhead locator"},
        {"2.35", "Maidenhead locator"},
        {"181,0", "longitude must lie from -180 to 180"},
        {"0,-90.5", "latitude must lie from -90 to 90"},
        {"nan,0", "LONGITUDE,LATITUDE"},
        {"0,inf", "LONGITUDE,LATITUDE"},
        {"1e1,0", "LONGITUDE,LATITUDE"},
        {"1,2,3", "LONGITUDE,LATITUDE"},
        {",", "LONGITUDE,LATITUDE"},
        {"2 3,4", "LONGITUDE,LATITUDE"},
    };
    for (const Case& c : cases) {
        const planner::HomeSetting home = planner::parse_home_setting(c.text);
        EXPECT_FALSE(home.position.has_value()) << "case=" << c.text;
        EXPECT_NE(home.problem.find(c.problem_part), std::string::npos)
            << "case=" << c.text << " " << home.problem;
    }
}

} // namespace
