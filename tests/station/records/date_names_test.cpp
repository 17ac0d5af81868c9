#include "station/records/date_names.h"

#include "tests/station/records/records_fixture.h"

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

TEST(DateNames, CaptionIsCentredOnTheMiddleOfTheScreen) {
    struct Case {
        std::size_t length;
        int x;
    };
    const Case cases[] = {{21, 232}, {22, 232}, {24, 224}, {0, 320}, {1, 312}};
    for (const Case& c : cases) {
        EXPECT_EQ(caption_left_x(c.length), c.x) << "case=" << c.length;
    }
}

using DateNamesScreen = records_test::RecordsFixture;

TEST_F(DateNamesScreen, ComputeSetsTheNamesAndDrawsTheCaptionInTheClearedBand) {
    struct Case {
        const char* clock;
        const char* language;
        const char* caption;
        int left_x;
    };
    const Case cases[] = {
        {"2003-01-05T12:00:00", "FR", "Dimanche 05 Janvier 2003", 224},
        {"2003-01-05T12:00:00", "GB", "Sunday january 05 2003", 232},
    };
    for (const Case& c : cases) {
        set_clock(c.clock);
        st.language = c.language;
        st.tables_for_last_month = true;
        // Leftovers of an older caption must go.
        host::set_color(platform.screen, 4);
        host::line(platform.screen, 40, 372, 600, 372);
        compute_date_names(st);
        EXPECT_EQ(st.date_caption, c.caption) << "case=" << c.language;
        EXPECT_EQ(st.day_stamp, "05012003") << "case=" << c.language;
        EXPECT_EQ(st.sta_file_name, "05012003.sta") << "case=" << c.language;
        EXPECT_EQ(st.dat_file_name, "05012003.dat") << "case=" << c.language;
        EXPECT_EQ(st.short_day_stamp, "050103") << "case=" << c.language;
        EXPECT_EQ(st.rmob_file_name, "RMOB0103.txt") << "case=" << c.language;
        EXPECT_EQ(st.names_month, 1) << "case=" << c.language;
        EXPECT_EQ(st.names_year, 2003) << "case=" << c.language;
        EXPECT_FALSE(st.tables_for_last_month) << "case=" << c.language;

        const host::Screen& screen = platform.screen;
        const int right_x = c.left_x + 8 * static_cast<int>(st.date_caption.size()) - 1;
        EXPECT_EQ(records_test::count_pixels(screen, 35, 370, 608, 385, 4), 0) << c.language;
        EXPECT_GT(records_test::count_pixels(screen, c.left_x, 375, c.left_x + 7, 382, 0), 0)
            << "case=" << c.language;
        EXPECT_GT(records_test::count_pixels(screen, right_x - 7, 375, right_x, 382, 0), 0)
            << "case=" << c.language;
        const int band = (608 - 35 + 1) * (385 - 370 + 1);
        EXPECT_EQ(records_test::count_pixels(screen, 35, 370, 608, 385, 7) +
                      records_test::count_pixels(screen, c.left_x, 375, right_x, 382, 0),
                  band)
            << "case=" << c.language;
    }
}

} // namespace
} // namespace station
