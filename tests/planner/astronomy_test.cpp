#include "planner/arithmetic.h"
#include "planner/calendar.h"
#include "planner/efficiency.h"
#include "planner/locator_decoding.h"
#include "planner/number_printing.h"
#include "planner/path_geometry.h"
#include "planner/radiant_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using planner::degrees_per_radian;
using planner::radians_per_degree;

const planner::ConstantTable table = planner::load_constant_table();

TEST(LocatorDecoding, MaidenheadCentresOfSubsquares) {
    struct Case {
        const char* locator;
        float longitude_deg;
        float latitude_deg;
    };
    const Case cases[] = {
        {"AA00AA", -179.9583f, -89.9792f},
        {"RR99XX", 179.9583f, 89.9792f},
        {"KO10AA", 22.04167f, 50.02083f},
    };
    for (const Case& c : cases) {
        const planner::GeoPosition position = planner::decode_maidenhead(c.locator);
        EXPECT_NEAR(position.longitude_deg, c.longitude_deg, 1e-4) << "case=" << c.locator;
        EXPECT_NEAR(position.latitude_rad * degrees_per_radian, c.latitude_deg, 1e-4)
            << "case=" << c.locator;
    }
}

TEST(LocatorDecoding, QraCentresOfSmallSquares) {
    struct Case {
        const char* locator;
        float longitude_deg;
        float latitude_deg;
    };
    const Case cases[] = {
        {"AA01A", 0.1f, 40.97917f},
        {"AA80D", 1.96667f, 40.02083f},
        {"ZA01J", -1.9f, 40.9375f},
    };
    for (const Case& c : cases) {
        const auto position = planner::decode_qra(table, c.locator);
        ASSERT_TRUE(position.has_value()) << "case=" << c.locator;
        EXPECT_NEAR(position->longitude_deg, c.longitude_deg, 1e-4) << "case=" << c.locator;
        EXPECT_NEAR(position->latitude_rad * degrees_per_radian, c.latitude_deg, 1e-4)
            << "case=" << c.locator;
    }
}

TEST(LocatorDecoding, TypedLocatorsIgnoreCaseAndBlanks) {
    using planner::LocatorOutcome;
    struct Case {
        const char* typed;
        LocatorOutcome outcome;
        float longitude_deg;
        float latitude_deg;
    };
    const Case cases[] = {
        {"KO10AA", LocatorOutcome::position, 22.04167f, 50.02083f},
        {"ko10aa", LocatorOutcome::position, 22.04167f, 50.02083f},
        {"Ko10aA", LocatorOutcome::position, 22.04167f, 50.02083f},
        {"KO10 AA", LocatorOutcome::position, 22.04167f, 50.02083f},
        {"K O\t10 aa", LocatorOutcome::position, 22.04167f, 50.02083f},
        {"JN18", LocatorOutcome::position, 3.0f, 48.5f},
        {"jn 18", LocatorOutcome::position, 3.0f, 48.5f},
        {"AA00", LocatorOutcome::position, -179.0f, -89.5f},
        {"RR99", LocatorOutcome::position, 179.0f, 89.5f},
        {"aa01a", LocatorOutcome::position, 0.1f, 40.97917f},
        {"ZA 01 J", LocatorOutcome::position, -1.9f, 40.9375f},
        {"AA01K", LocatorOutcome::no_small_square, 0, 0},
        {"aa01k", LocatorOutcome::no_small_square, 0, 0},
        {"AB1", LocatorOutcome::wrong_length, 0, 0},
        {"AB12CDE", LocatorOutcome::wrong_length, 0, 0},
        {"   ", LocatorOutcome::wrong_length, 0, 0},
    };
    for (const Case& c : cases) {
        const planner::LocatorAnswer answer = planner::decode_locator(table, c.typed);
        EXPECT_EQ(answer.outcome, c.outcome) << "case=" << c.typed;
        if (c.outcome == LocatorOutcome::position) {
            EXPECT_NEAR(answer.position.longitude_deg, c.longitude_deg, 1e-4) << "case=" << c.typed;
            EXPECT_NEAR(answer.position.latitude_rad * degrees_per_radian, c.latitude_deg, 1e-4)
                << "case=" << c.typed;
        }
    }
}

TEST(LocatorDecoding, QraFifthLetterOutsideAToJHasNoSmallSquare) {
    for (const char* locator : {"AA01K", "AA01@", "AA01a", "AA01\xff"}) {
        EXPECT_FALSE(planner::decode_qra(table, locator).has_value()) << "case=" << locator;
    }
}

TEST(PathGeometry, ElevationForDistances) {
    struct Case {
        float distance_km;
        float el_deg;
    };
    const Case cases[] = {{1000, 10}, {1500, 5}, {2000, 2}, {2200, 0}, {5000, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(planner::floor_value(planner::path_elevation_deg(c.distance_km) + 0.5f), c.el_deg)
            << "case=" << c.distance_km;
    }
}

TEST(PathGeometry, SamplePath) {
    const planner::GeoPosition home{0.0f, 50.0f * radians_per_degree};
    const planner::PathGeometry path =
        planner::compute_path(home, planner::decode_maidenhead("KO10AA"));
    EXPECT_EQ(path.qrb_km, 1569);
    EXPECT_EQ(path.qtf_deg, 81);
    EXPECT_EQ(path.el_deg, 5);
}

TEST(PathGeometry, SamePointAndAntipodesEndWithTheirMessage) {
    const planner::GeoPosition home{0.0f, 50.0f * radians_per_degree};
    const planner::GeoPosition pole{0.0f, 90.0f * radians_per_degree};
    // At this latitude rounding carries the cosine of the central angle just past 1.
    const planner::GeoPosition past_one{0.0f, 1.21240044f};
    struct Case {
        const char* name;
        planner::GeoPosition from;
        planner::GeoPosition to;
        const char* message;
    };
    const Case cases[] = {
        {"same point", home, home, "Division by zero"},
        {"antipodes", home, {180.0f, -50.0f * radians_per_degree}, "Division by zero"},
        {"pole to pole", pole, pole, "Division by zero"},
        {"same point, rounded past 1", past_one, past_one, "Illegal function call"},
    };
    for (const Case& c : cases) {
        try {
            planner::compute_path(c.from, c.to);
            ADD_FAILURE() << "no failure, case=" << c.name;
        } catch (const planner::PlannerFailure& failure) {
            EXPECT_EQ(failure.message, c.message) << "case=" << c.name;
        }
    }
}

TEST(Calendar, DayOfYear) {
    struct Case {
        float day, month, year, day_of_year;
    };
    const Case cases[] = {
        {29, 2, 1996, 60}, {1, 3, 1996, 61},    {1, 3, 1900, 60},
        {1, 3, 2000, 61},  {14, 12, 1998, 348}, {1, 1, 1998, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planner::compute_calendar(table, c.day, c.month, c.year).day_of_year,
                  c.day_of_year)
            << "case=" << c.day << "." << c.month << "." << c.year;
    }
}

TEST(Calendar, SiderealBaseByYear) {
    struct Case {
        float year;
        float sidereal_base_h;
    };
    const Case cases[] = {
        {1982, 6.622408f},
        {1986, 6.622408f + 0.002052f},
        {1985, 6.640374f},
        {1981, 6.640374f - 0.002052f},
        {1998, 6.622408f + 4 * 0.002052f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(planner::compute_calendar(table, 1, 1, c.year).sidereal_base_h,
                        c.sidereal_base_h)
            << "case=" << c.year;
    }
    EXPECT_EQ(
        planner::number_digits(planner::compute_calendar(table, 14, 12, 1998).sidereal_base_h),
        "6.630616");
}

TEST(Calendar, MonthsWithATableEntry) {
    struct Case {
        float month;
        bool in_table;
    };
    const Case cases[] = {{1, true},     {12, true}, {12.4f, true}, {0.5f, true}, {12.5f, false},
                          {0.4f, false}, {0, false}, {13, false},   {-1, false},  {1e30f, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(planner::month_in_table(c.month), c.in_table) << "case=" << c.month;
    }
}

TEST(RadiantPosition, SiderealTimeReduction) {
    struct Case {
        float hours, reduced;
    };
    const Case cases[] = {{24, 24}, {24.5f, 0.5f}, {49, 1}, {48, 24}, {-30, -30}, {5, 5}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(planner::reduce_sidereal_time(c.hours), c.reduced) << "case=" << c.hours;
    }
    // Far too large for taking off 24 at a time to change it, and still reduced.
    const float huge = planner::reduce_sidereal_time(3e30f);
    EXPECT_TRUE(huge > 0 && huge <= 24) << huge;
}

TEST(RadiantPosition, SampleLocalSiderealTimes) {
    const planner::RadiantSky sky{348, 6.630616f, 112, 33 * radians_per_degree};
    struct Case {
        float hour;
        float sidereal_h;
    };
    const Case cases[] = {{0, 5.4976f}, {6, 11.5141f}, {12, 17.5305f}, {18, 23.5469f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(planner::local_sidereal_time(sky, 0, c.hour), c.sidereal_h, 1e-4)
            << "case=" << c.hour;
    }
}

TEST(RadiantPosition, OnTheMeridianSouthOfTheZenithIsSouth) {
    // Sidereal time 0 and right ascension 0: hour angle exactly 0.
    const planner::RadiantSky sky{0, 0, 0, 0};
    const planner::RadiantPosition position =
        planner::radiant_position(sky, {0.0f, 50.0f * radians_per_degree}, 0);
    EXPECT_EQ(planner::shown_degrees(position.azimuth_rad), 180);
    EXPECT_EQ(planner::shown_degrees(position.elevation_rad), 40);
}

TEST(RadiantPosition, RadiantAtTheZenithEndsWithDivisionByZero) {
    const planner::RadiantSky sky{0, 0, 0, 90 * radians_per_degree};
    try {
        planner::radiant_position(sky, {0.0f, 90.0f * radians_per_degree}, 0);
        ADD_FAILURE() << "no failure";
    } catch (const planner::PlannerFailure& failure) {
        EXPECT_EQ(failure.message, "Division by zero");
    }
}

TEST(RadiantPosition, HugeRightAscensionOverflows) {
    const planner::RadiantSky sky{-3e38f, 0, 3e38f, 0};
    try {
        planner::radiant_position(sky, {0.0f, 0.0f}, 0);
        ADD_FAILURE() << "no failure";
    } catch (const planner::PlannerFailure& failure) {
        EXPECT_EQ(failure.message, "Overflow");
    }
}

TEST(Efficiency, BelowTheHorizonUsesTheCosine) {
    const float el = -10 * radians_per_degree;
    const float factor = std::sin(el) * std::cos(el);
    const float azimuth = 30 * radians_per_degree;
    for (const float orientation_deg : {45.0f, 90.0f, 135.0f, 180.0f}) {
        const float orientation = orientation_deg * radians_per_degree;
        const float figure = planner::efficiency(factor, orientation, azimuth);
        EXPECT_LE(figure, 0.0f) << "case=" << orientation_deg;
        EXPECT_FLOAT_EQ(figure, factor * std::fabs(std::cos(orientation - azimuth)))
            << "case=" << orientation_deg;
    }
    EXPECT_FLOAT_EQ(planner::efficiency(0.5f, 90 * radians_per_degree, 0), 0.5f);
    EXPECT_EQ(planner::shown_efficiency(0.5f), 100);
    EXPECT_EQ(planner::shown_efficiency(-0.5f), -100);
}

} // namespace
