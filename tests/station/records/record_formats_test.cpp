#include "station/records/minute_log.h"
#include "station/records/raw_recording.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(MinuteLineFormat, Cases) {
    struct Case {
        int hour;
        int minute;
        int windows;
        double seconds_per_window;
        int echoes;
        int flux;
        const char* line;
    };
    const Case cases[] = {
        {12, 35, 10, 0.05859375, 2, 127, "12:35;  0.59s;10;2;127"},
        {12, 36, 0, 0.05859375, 0, 131, "12:36;  0.00s;0;0;131"},
        {0, 0, 2000, 0.05859375, 40, 98, "00:00;117.19s;2000;40;98"},
        {9, 5, 20000, 0.05859375, 3, 7, "09:05;1171.88s;20000;3;7"},
        {23, 59, 5, 0, 1, 0, "23:59;  0.00s;5;1;0"},
        {10, 0, 96, 0.05859375, 1, 127, "10:00;  5.63s;96;1;127"}, // 5.625 s, half away
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            format_minute_line(c.hour, c.minute, c.windows, c.seconds_per_window, c.echoes, c.flux),
            c.line)
            << "case=" << c.line;
    }
}

TEST(NdxLineFormat, Cases) {
    struct Case {
        int count;
        double offset;
        double previous;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 0, "0;       0;       0"},
        {17, 255, 255, "17;     255;     255"},
        {3, 61200, 61200, "3;   61200;   61200"},
        {1, 0, 99960, "1;       0;   99960"},
        {2, 123456789, 0, "2;123456789;       0"},
        {-4, 1e15, 1e15 + 2, "-4;1000000000000000;1000000000000002"},
        {5, 2.5, 3.5, "5;       2;       4"},
        {6, -0.0, -255, "6;      -0;    -255"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_ndx_line(c.count, c.offset, c.previous), c.line) << "case=" << c.line;
    }
}

} // namespace
} // namespace station
