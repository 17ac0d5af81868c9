#include "station/records/report_block.h"

#include <gtest/gtest.h>

namespace station {
namespace {

ObserverProfile example_profile() {
    ObserverProfile p;
    p.first_name = "Jean";
    p.name = "Dupont";
    p.country = "France";
    p.city = "Lyon";
    p.longitude_degrees = "005";
    p.longitude_minutes = "21";
    p.longitude_seconds = "30";
    p.longitude_sign = "-";
    p.latitude_degrees = "45";
    p.latitude_minutes = "15";
    p.latitude_seconds = "30";
    p.latitude_sign = "+";
    p.frequency = "49.990 MHz";
    p.antenna = "Yagi 3el";
    p.azimuth = "180";
    p.elevation = "30";
    p.preamplifier = " ";
    p.receiver = "ICOM R7000";
    p.remarks = "Pentium";
    return p;
}

TEST(ReportBlock, ThirteenLinesOfTheLongitudeLatitudeExample) {
    ObserverProfile p = example_profile();
    const auto lines = observer_block_lines(p);
    const std::array<std::string, observer_block_line_count> expected = {
        "[OBSERVER]Jean Dupont",
        "[COUNTRY]France",
        "[CITY]Lyon",
        "[LONGITUDE]005\xF8"
        "2130 E",
        "[LATITUDE]045\xF8"
        "1530 N",
        "[FREQUENCY]49.990 MHz",
        "[ANTENNA]Yagi 3el",
        "[AZIMUT ANTENNA]180",
        "[ELEVATION ANTENNA]30",
        "[PRE-AMPLIFIER] ",
        "[RECEIVER]ICOM R7000",
        "[OBSERVING METHOD]Noctil v 8.2 Software",
        "[REMARKS]Pentium",
    };
    EXPECT_EQ(lines, expected);
    // The padded degrees stay in the profile.
    EXPECT_EQ(p.longitude_degrees, "005");
    EXPECT_EQ(p.latitude_degrees, "045");
}

TEST(ReportBlock, DegreesAndHemispheres) {
    struct Case {
        const char* degrees;
        const char* sign;
        const char* longitude;
        const char* latitude;
    };
    const Case cases[] = {
        {"5", "+",
         "[LONGITUDE]005\xF8"
         "2130 W",
         "[LATITUDE]005\xF8"
         "1530 N"},
        {" ", "",
         "[LONGITUDE]000\xF8"
         "2130 W",
         "[LATITUDE]000\xF8"
         "1530 N"},
        {"ab", "-",
         "[LONGITUDE]000\xF8"
         "2130 E",
         "[LATITUDE]000\xF8"
         "1530 S"},
        {"  123", "x",
         "[LONGITUDE]123\xF8"
         "2130 W",
         "[LATITUDE]123\xF8"
         "1530 N"},
    };
    for (const Case& c : cases) {
        ObserverProfile p = example_profile();
        p.longitude_degrees = c.degrees;
        p.latitude_degrees = c.degrees;
        p.longitude_sign = c.sign;
        p.latitude_sign = c.sign;
        const auto lines = observer_block_lines(p);
        EXPECT_EQ(lines[3], c.longitude) << "case=" << c.degrees;
        EXPECT_EQ(lines[4], c.latitude) << "case=" << c.degrees;
    }
}

TEST(ReportBlock, DegreesOfAnySizeOrSignAreWrittenAsTheProfileHoldsThem) {
    struct Case {
        const char* stored;
        const char* written;
    };
    const Case cases[] = {
        {"0045", "045"},
        {"+007", "007"},
        {"-0", "000"},
        {"12 ", "000"}, // not a number: trailing text
        {"1234", "1234"},
        {"-5", "0-5"},
        {"-2147483648", "-2147483648"},
        {"-2147483649", "-2147483649"},
        {"99999999999999999999", "99999999999999999999"},
    };
    for (const Case& c : cases) {
        std::string degrees = c.stored;
        EXPECT_EQ(pad_degrees(degrees), c.written) << "case=" << c.stored;
        EXPECT_EQ(degrees, c.written) << "case=" << c.stored;
    }
}

} // namespace
} // namespace station
