#include "station/records/rmob_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using station::ObserverProfile;
using station::RmobMonth;

// A profile as the full read leaves it: the form's blanks for empty fields, split positions.
ObserverProfile lyon_profile() {
    ObserverProfile p;
    p.first_name = "Jean";
    p.name = "Dupont";
    p.country = "France";
    p.city = "Lyon";
    p.longitude_degrees = "004";
    p.longitude_minutes = "50";
    p.longitude_seconds = "00";
    p.longitude_sign = "-";
    p.latitude_degrees = "45";
    p.latitude_minutes = "45";
    p.latitude_seconds = "00";
    p.latitude_sign = "+";
    p.frequency = "143.050 MHz";
    p.antenna = "Yagi 3 \x82l\x82ments"; // code page 437 é
    p.azimuth = "180";
    p.elevation = "20";
    p.preamplifier = " ";
    p.receiver = "IC-R75";
    p.remarks = "Raspberry Pi 4";
    return p;
}

RmobMonth month_of(int month, int year) {
    RmobMonth m;
    m.month = month;
    m.year = year;
    return m;
}

std::string unknown_row(const char* prefix) {
    std::string row = prefix;
    for (int hour = 0; hour < 24; ++hour) {
        row += "??? |";
    }
    return row + "\r\n";
}

TEST(RmobText, FebruaryByteForByte) {
    RmobMonth month = month_of(2, 2027);
    // Day 1 observed all day; day 2 partly, with a four-digit hour and hours not yet
    // observed; day 3 missing; day 29 holds counts although February 2027 has 28 days.
    for (int hour = 0; hour < 24; ++hour) {
        month.counts[0][static_cast<std::size_t>(hour)] = hour * 5;
    }
    month.counts[1][0] = 7;
    month.counts[1][1] = 0;
    month.counts[1][2] = 1234;
    month.counts[1][3] = 12;
    month.counts[28][0] = 9;

    std::string expected =
        "feb| 00h| 01h| 02h| 03h| 04h| 05h| 06h| 07h| 08h| 09h| 10h| 11h| 12h| 13h| 14h| 15h|"
        " 16h| 17h| 18h| 19h| 20h| 21h| 22h| 23h|\r\n"
        " 01| 0  | 5  | 10 | 15 | 20 | 25 | 30 | 35 | 40 | 45 | 50 | 55 | 60 | 65 | 70 | 75 |"
        " 80 | 85 | 90 | 95 |100 |105 |110 |115 |\r\n"
        " 02| 7  | 0  |1234| 12 |??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |??? |"
        "??? |??? |??? |??? |??? |??? |??? |??? |\r\n";
    for (const char* prefix :
         {" 03|", " 04|", " 05|", " 06|", " 07|", " 08|", " 09|", " 10|", " 11|", " 12|",
          " 13|", " 14|", " 15|", " 16|", " 17|", " 18|", " 19|", " 20|", " 21|", " 22|",
          " 23|", " 24|", " 25|", " 26|", " 27|", " 28|", " 29|", " 30|", " 31|"}) {
        expected += unknown_row(prefix);
    }
    expected += "[Observer]Jean Dupont\r\n"
                "[Country]France\r\n"
                "[City]Lyon\r\n"
                "[Longitude]004\xB0"
                "5000 E\r\n"
                "[Latitude ]045\xB0"
                "4500 N\r\n"
                "[Longitude GMAP]4.8333\r\n"
                "[Latitude GMAP]45.7500\r\n"
                "[Frequencies]143.050 MHz\r\n"
                "[Antenna]Yagi 3 \xE9l\xE9ments\r\n"
                "[Azimut Antenna]180\r\n"
                "[Elevation Antenna]20\r\n"
                "[Pre-Amplifier]\r\n"
                "[Receiver]IC-R75\r\n"
                "[Observing Method]Noctil v 8.2 Software\r\n"
                "[Remarks]Raspberry Pi 4\r\n"
                "[Soft FTP]noctilv8 " NOCTIL_VERSION "\r\n"
                "[E]observer@example.org\r\n";
    EXPECT_EQ(station::rmob_text(month, lyon_profile(), {"observer@example.org"}), expected);
}

TEST(RmobText, EveryMonthHasThirtyOneRowsAndDaysPastItsEndAreUnknown) {
    struct Case {
        int month;
        int year;
        int last_day;
        const char* abbreviation;
    };
    const Case cases[] = {{4, 2027, 30, "apr|"},
                          {2, 2028, 29, "feb|"},
                          {2, 2100, 28, "feb|"},
                          {12, 2027, 31, "dec|"}};
    for (const Case& c : cases) {
        RmobMonth month = month_of(c.month, c.year);
        for (auto& day : month.counts) {
            day.fill(3);
        }
        const std::string text = station::rmob_text(month, lyon_profile(), {});
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find("\r\n", start);
            ASSERT_NE(end, std::string::npos) << "case=" << c.month << "/" << c.year;
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        ASSERT_EQ(lines.size(), 1u + 31u + 17u) << "case=" << c.month << "/" << c.year;
        EXPECT_EQ(lines[0].rfind(c.abbreviation, 0), 0u) << "case=" << c.month;
        for (int day = 1; day <= 31; ++day) {
            const std::string& row = lines[static_cast<std::size_t>(day)];
            EXPECT_EQ(row.size(), 4u + 24u * 5u) << "case=" << c.month << " day=" << day;
            const bool known = day <= c.last_day;
            EXPECT_EQ(row.substr(4, 5), known ? " 3  |" : "??? |")
                << "case=" << c.month << "/" << c.year << " day=" << day;
        }
        EXPECT_EQ(lines.back(), "[E]");
    }
}

TEST(RmobText, BlockTakesThePositionAsTheReportBlockReadsIt) {
    struct Case {
        const char* degrees;
        const char* minutes;
        const char* seconds;
        const char* sign;
        bool longitude;
        const char* line;
        const char* gmap;
    };
    const Case cases[] = {
        {"5", "21", "30", "-", true,
         "005\xB0"
         "2130 E",
         "5.3583"},
        {"000", "22", "21", "+", true,
         "000\xB0"
         "2221 W",
         "-0.3725"},
        {" ", "00", "00", "+", true,
         "000\xB0"
         "0000 W",
         "0.0000"},
        {"33", "52", "04", "-", false,
         "033\xB0"
         "5204 S",
         "-33.8678"},
        {"45", "15", "30", "", false,
         "045\xB0"
         "1530 N",
         "45.2583"},
        {"x", "00", "00", "-", false,
         "000\xB0"
         "0000 S",
         "0.0000"},
    };
    for (const Case& c : cases) {
        ObserverProfile p;
        if (c.longitude) {
            p.longitude_degrees = c.degrees;
            p.longitude_minutes = c.minutes;
            p.longitude_seconds = c.seconds;
            p.longitude_sign = c.sign;
            EXPECT_EQ(station::rmob_longitude(p), c.line) << "case=" << c.degrees;
            EXPECT_EQ(station::gmap_degrees_text(station::longitude_east_degrees(p)), c.gmap)
                << "case=" << c.degrees;
        } else {
            p.latitude_degrees = c.degrees;
            p.latitude_minutes = c.minutes;
            p.latitude_seconds = c.seconds;
            p.latitude_sign = c.sign;
            EXPECT_EQ(station::rmob_latitude(p), c.line) << "case=" << c.degrees;
            EXPECT_EQ(station::gmap_degrees_text(station::latitude_north_degrees(p)), c.gmap)
                << "case=" << c.degrees;
        }
    }
}

TEST(RmobText, NeverWritesTheCodePage437DegreeOrUtf8) {
    const std::string text = station::rmob_text(month_of(2, 2027), lyon_profile(), {});
    EXPECT_EQ(text.find('\xF8'), std::string::npos);
    EXPECT_EQ(text.find("\xC2\xB0"), std::string::npos);
    EXPECT_NE(text.find("004\xB0"), std::string::npos);
}

TEST(RmobText, EmptyValuesStayEmpty) {
    ObserverProfile p;
    p.first_name = " ";
    p.name = "Dupont";
    p.city = " ";
    const std::string text = station::rmob_text(month_of(1, 2027), p, {});
    EXPECT_NE(text.find("\r\n[Observer]Dupont\r\n[Country]\r\n[City]\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n[E]\r\n"), std::string::npos);
}

TEST(RmobText, CountOfADayCountLine) {
    struct Case {
        const char* line;
        int count;
    };
    const Case cases[] = {
        {"14;37", 37}, {"0;0", 0},   {"3;1234", 1234}, {"3;12345", 12345},
        {"3;?", -1},   {"3;", -1},   {"", -1},         {"3;abc", -1},
        {"3; 7", -1},  {"3;-4", -1}, {"3;7x", -1},     {"3;99999999999", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(station::rmob_count_from_line(c.line), c.count) << "case=" << c.line;
    }
    // A count wider than four characters widens its cell, as in the station's own table.
    EXPECT_EQ(station::rmob_cell(12345), "12345");
    EXPECT_EQ(station::rmob_cell(-1), "??? ");
}

TEST(RmobText, NameRuleAndFileNames) {
    struct Case {
        const char* profile_name;
        const char* name;
    };
    const Case cases[] = {
        {"Dupont", "Dupont"},    {"de la Tour", "de_la_Tour"}, {"O'Brien/../x", "O_Brien____x"},
        {"M\x81ller", "M_ller"}, // code page 437 ü
        {"a-b_C9", "a-b_C9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(station::rmob_name(c.profile_name), c.name) << "case=" << c.profile_name;
    }
    EXPECT_EQ(station::rmob_text_file_name("Dupont", 2, 2027), "Dupont_022027rmob.TXT");
    EXPECT_EQ(station::colorgramme_file_name("Dupont", 11, 2027), "Dupont_112027.jpg");
}

} // namespace
