#include "station/records/date_names.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(DateNames, EnglishNamesOfTheExampleDates) {
    struct Case {
        host::DosDate date;
        const char* language;
        const char* day_stamp;
        const char* short_day_stamp;
        const char* sta;
        const char* dat;
        const char* rmob;
        const char* caption;
    };
    const Case cases[] = {
        {{2003, 1, 5, 0},
         "GB",
         "05012003",
         "050103",
         "05012003.sta",
         "05012003.dat",
         "RMOB0103.txt",
         "Sunday january 05 2003"},
        {{1999, 12, 31, 5},
         "GB",
         "31121999",
         "311299",
         "31121999.sta",
         "31121999.dat",
         "RMOB1299.txt",
         "Friday december 31 1999"},
        {{2000, 2, 29, 2},
         "}",
         "29022000",
         "290200",
         "29022000.sta",
         "29022000.dat",
         "RMOB0200.txt",
         "Tuesday february 29 2000"},
        {{2003, 1, 6, 1},
         " ",
         "06012003",
         "060103",
         "06012003.sta",
         "06012003.dat",
         "RMOB0103.txt",
         "Monday january 06 2003"},
    };
    for (const Case& c : cases) {
        const DateNames names = date_names_for(c.date, c.language);
        EXPECT_EQ(names.day_stamp, c.day_stamp) << "case=" << c.day_stamp;
        EXPECT_EQ(names.short_day_stamp, c.short_day_stamp) << "case=" << c.day_stamp;
        EXPECT_EQ(names.sta_file_name, c.sta) << "case=" << c.day_stamp;
        EXPECT_EQ(names.dat_file_name, c.dat) << "case=" << c.day_stamp;
        EXPECT_EQ(names.rmob_file_name, c.rmob) << "case=" << c.day_stamp;
        EXPECT_EQ(names.date_caption, c.caption) << "case=" << c.day_stamp;
        EXPECT_EQ(names.month, c.date.month) << "case=" << c.day_stamp;
        EXPECT_EQ(names.year, c.date.year) << "case=" << c.day_stamp;
    }
}

TEST(DateNames, FrenchCaptionsInCodePage437) {
    struct Case {
        host::DosDate date;
        const char* caption;
    };
    const Case cases[] = {
        {{2003, 1, 5, 0}, "Dimanche 05 Janvier 2003"},
        {{1999, 12, 31, 5},
         "Vendredi 31 D\x82"
         "cembre 1999"},
        {{2000, 2, 29, 2}, "Mardi 29 F\x82vrier 2000"},
        {{2003, 8, 16, 6}, "Samedi 16 Ao\x96t 2003"},
        {{2003, 9, 3, 3}, "Mercredi 03 Septembre 2003"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(date_names_for(c.date, "FR").date_caption, c.caption) << "case=" << c.caption;
    }
}

TEST(DateNames, RawAndNdxNamesCarryTheHour) {
    EXPECT_EQ(raw_file_name_for("310127", 5), "31012705.RAW");
    EXPECT_EQ(ndx_file_name_for("310127", 23), "31012723.NDX");
}

} // namespace
} // namespace station
