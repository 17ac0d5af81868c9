#include "station/screens/language_screen.h"

#include "host/colors.h"
#include "host/cp437.h"
#include "station/screens/main_frame.h"
#include "tests/station/screens/screen_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screen_test::BuiltScreen;
using screen_test::span_mismatch;
using screen_test::text_mismatch;

using namespace host::color;

TEST(LanguageScreen, ShowsBothPromptsAndBothFlags) {
    BuiltScreen h;
    station::draw_language_screen(h.st);
    EXPECT_EQ(text_mismatch(h.screen(), 50, 150, black,
                            host::cp437("Choisissez votre Langue ?              Choice your "
                                        "Language ?"),
                            cyan),
              "");
    EXPECT_EQ(text_mismatch(h.screen(), 50, 280, black,
                            host::cp437("      Pressez <F>                         Press <G> Key "),
                            cyan),
              "");
    EXPECT_EQ(text_mismatch(
                  h.screen(), 50, 300, black,
                  host::cp437("où cliquez sur le drapeau                or Click on Flag"), cyan),
              "");
    struct Point {
        const char* name;
        int x;
        int y;
        int color;
    };
    const Point points[] = {
        {"French blue", 100, 200, blue},
        {"French blue right edge", 124, 240, blue},
        {"French white", 125, 220, white},
        {"French white right edge", 149, 200, white},
        {"French red", 150, 220, red},
        {"French red corner", 175, 240, red},
        {"left of the French flag", 99, 220, cyan},
        {"right of the French flag", 176, 220, cyan},
        {"above the French flag", 137, 199, cyan},
        {"British blue top left", 415, 201, blue},
        {"British blue bottom left", 415, 239, blue},
        {"British blue top right", 460, 201, blue},
        {"British blue bottom right", 460, 239, blue},
        {"British red cross upright", 437, 205, red},
        {"British red cross bar", 420, 220, red},
        {"British red centre", 437, 220, red},
        {"British white edge of upright", 429, 205, white},
        {"British white edge of bar", 420, 214, white},
        {"British white diagonal", 400, 237, white},
        {"British white diagonal end", 475, 237, white},
        {"British red diagonal corner", 400, 200, red},
        {"British red diagonal corner 2", 475, 200, red},
        {"British red diagonal corner 3", 400, 240, red},
        {"right of the British flag", 476, 220, cyan},
    };
    for (const Point& p : points) {
        EXPECT_EQ(h.pixel(p.x, p.y), p.color) << "case=" << p.name;
    }
}

struct Case {
    const char* name;
    std::vector<std::uint8_t> keys;
    int x;
    int y;
    int buttons;
    const char* language;
    const char* com_port_name;
    int last_key;
    long beeps;
};

TEST(LanguageScreen, EndsAsEachWayOutSays) {
    const std::vector<Case> cases = {
        {"French flag top left", {}, 100, 200, 1, "FR", "COM9", 42, 0},
        {"French flag bottom right", {}, 175, 240, 1, "FR", "COM9", 42, 0},
        {"British flag top left", {}, 400, 200, 1, "GB", "COM9", 42, 0},
        {"British flag bottom right", {}, 475, 240, 1, "GB", "COM9", 42, 0},
        {"left of the French flag", {'g'}, 99, 220, 1, "GB", "COM9", 103, 0},
        {"right of the French flag", {'G'}, 176, 220, 1, "GB", "COM9", 71, 0},
        {"above the French flag", {'f'}, 120, 199, 1, "FR", "COM9", 102, 0},
        {"below the British flag", {'F'}, 420, 241, 1, "FR", "COM9", 70, 0},
        {"both buttons on the French flag", {'g'}, 120, 220, 3, "GB", "COM9", 103, 0},
        {"Quit clicked", {}, 190, 30, 1, "}", " ", 27, 0},
        {"Esc", {27}, 0, 0, 0, "}", "COM9", 27, 0},
        {"Alt+Q", {0, 16}, 0, 0, 0, "}", "COM9", 16, 0},
        {"Alt+X", {0, 45}, 0, 0, 0, "}", "COM9", 45, 0},
        {"unknown keys first", {'x', 0, 59, 'g'}, 0, 0, 0, "GB", "COM9", 103, 0},
        {"Reset clicked only beeps", {'f'}, 510, 30, 1, "FR", "COM9", 102, 1},
        {"Com clicked only beeps", {'f'}, 430, 30, 1, "FR", "COM9", 102, 1},
        {"Quit's edge is no click", {'g'}, 175, 30, 1, "GB", "COM9", 103, 0},
    };
    for (const Case& c : cases) {
        BuiltScreen h;
        h.st.language = "}";
        h.st.com_port_name = "COM9";
        h.st.last_key = 32;
        screen_test::push_keys(h.platform, c.keys);
        screen_test::push_keys(h.platform, {27}); // ends the screen should the case not
        screen_test::hold_pointer(h.platform, c.x, c.y, c.buttons);
        const long tones = h.platform.speaker.tones_started;

        station::choose_language(h.st);

        EXPECT_EQ(h.st.language, c.language) << "case=" << c.name;
        EXPECT_EQ(h.st.com_port_name, c.com_port_name) << "case=" << c.name;
        EXPECT_EQ(h.st.last_key, c.last_key) << "case=" << c.name;
        EXPECT_EQ(h.platform.speaker.tones_started - tones, c.beeps) << "case=" << c.name;
        EXPECT_LT(h.platform.pointer.visible_counter, 0) << "case=" << c.name;
        EXPECT_EQ(span_mismatch(h.screen(), 30, 100, 608, 356, cyan), "") << "case=" << c.name;
        if (c.buttons == 1 && c.keys.empty() && c.last_key == 42) {
            EXPECT_EQ(h.st.pointer.buttons, 0) << "case=" << c.name;
        }
    }
}

TEST(LanguageScreen, QuitShowsTheQuitButtonPressed) {
    BuiltScreen h;
    h.st.language = "}";
    screen_test::hold_pointer(h.platform, 200, 39, 1);
    screen_test::push_keys(h.platform, {'g'}); // ends the screen should the click not
    station::choose_language(h.st);
    EXPECT_EQ(h.st.last_key, 27);
    EXPECT_EQ(h.pixel(175, 20), black) << "big_down's top-left edge";
    EXPECT_EQ(text_mismatch(h.screen(), 190, 26, white, "uit"), "");
    EXPECT_EQ(h.st.pointer.buttons, 0);
}

} // namespace
