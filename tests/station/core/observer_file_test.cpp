#include "station/core/observer_file.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(ObserverFile, FortyLinesSplitTheFormEntries) {
    ObserverProfile p;
    p.first_name = "Jean";
    p.name = "Dupont";
    p.country = "France";
    p.city = "Lyon";
    p.longitude_entry = "005.2130";
    p.longitude_sign = "-";
    p.latitude_entry = "45.1530";
    p.latitude_sign = "+";
    p.frequency = "49.990 MHz";
    p.antenna = "Yagi 3el";
    p.azimuth = "180";
    p.elevation = "30";
    p.preamplifier = " ";
    p.receiver = "ICOM R7000";
    p.remarks = "Pentium";
    const std::array<std::string, observer_file_line_count> expected = {
        "[FIRST NAME]",
        "Jean",
        "[NAME]",
        "Dupont",
        "[COUNTRY]",
        "France",
        "[CITY]",
        "Lyon",
        "[LONGITUDE Deg]",
        "005",
        "[LONGITUDE MN]",
        "21",
        "[LONGITUDE Sec]",
        "30",
        "[LONGITUDE +/-]",
        "-",
        "[LATITUDE Deg]",
        "45",
        "[LATITUDE MN]",
        "15",
        "[LATITUDE Sec]",
        "30",
        "[LATITUDE +/-]",
        "+",
        "[FREQUENCY]",
        "49.990 MHz",
        "[ANTENNA]",
        "Yagi 3el",
        "[AZIMUT Deg]",
        "180",
        "[ELEVATION Deg]",
        "30",
        "[PRE-AMPLIFIER]",
        " ",
        "[RECEIVER]",
        "ICOM R7000",
        "[OBSERVING METHOD]",
        "Noctil v 8.2 Software",
        "[REMARKS]",
        "Pentium",
    };
    EXPECT_EQ(observer_file_lines(p), expected);
}

TEST(ObserverFile, ShortEntriesSplitIntoWhatTheyHold) {
    ObserverProfile p;
    p.longitude_entry = "00";
    p.latitude_entry = "4";
    const auto lines = observer_file_lines(p);
    EXPECT_EQ(lines[9], "00");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[13], "");
    EXPECT_EQ(lines[17], "4");
    EXPECT_EQ(lines[19], "");
}

} // namespace
} // namespace station
