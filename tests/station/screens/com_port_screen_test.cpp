#include "station/screens/com_port_screen.h"

#include "host/colors.h"
#include "host/cp437.h"
#include "host/script.h"
#include "station/acquisition/live_display.h"
#include "station/screens/language_screen.h"
#include "station/screens/main_frame.h"
#include "tests/station/screens/screen_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using screen_test::span_mismatch;
using screen_test::text_mismatch;

using namespace host::color;

struct Built : screen_test::BuiltScreen {
    explicit Built(const char* language = "GB") {
        st.language = language;
        st.com_port_name = "*";
        st.last_key = 32;
        st.high_threshold = 50;
        st.low_threshold = 40;
        st.scan_time_known = true;
    }
    void keys(const std::vector<std::uint8_t>& bytes) { screen_test::push_keys(platform, bytes); }
};

// The port, language and last key select_com_port left, and the beeps it gave since `tones`.
template <typename Case> void expect_selection(const Built& h, const Case& c, long tones) {
    EXPECT_EQ(h.st.com_port_name, c.com_port_name) << "case=" << c.name;
    EXPECT_EQ(h.st.uart_base, c.uart_base) << "case=" << c.name;
    EXPECT_EQ(h.st.language, c.language) << "case=" << c.name;
    EXPECT_EQ(h.st.last_key, c.last_key) << "case=" << c.name;
    EXPECT_EQ(h.platform.speaker.tones_started - tones, c.beeps) << "case=" << c.name;
}

TEST(SelectComPort, EndsAsEachKeySays) {
    struct Case {
        const char* name;
        std::uint8_t entry_key;
        int entry_uart;
        std::vector<std::uint8_t> keys;
        const char* com_port_name;
        int uart_base;
        const char* language;
        int last_key;
        long beeps;
    };
    const std::vector<Case> cases = {
        {"entered after Esc", 27, 9999, {}, "*", 9999, "GB", 27, 0},
        {"entered after Alt+X", 45, 0, {}, "*", 0, "GB", 45, 0},
        {"key 1", 32, 0, {'1'}, "COM1", 1016, "GB", 33, 1},
        {"key 2", 32, 0, {'2'}, "COM2", 760, "GB", 33, 1},
        {"key 3", 32, 0, {'3'}, "COM3", 1000, "GB", 33, 1},
        {"key 4 after an error", 32, 9999, {'4'}, "COM4", 744, "GB", 33, 1},
        {"unknown keys, then 2", 32, 0, {'x', '5', 0, 59, '2'}, "COM2", 760, "GB", 33, 1},
        {"Alt+S beeps, then 3", 32, 0, {0, 31, '3'}, "COM3", 1000, "GB", 33, 2},
        {"Alt+T and Alt+C beep, then 1", 32, 0, {0, 20, 0, 46, '1'}, "COM1", 1016, "GB", 33, 3},
        {"Esc", 32, 0, {27}, " ", 0, "GB", 27, 1},
        {"Alt+X", 32, 0, {0, 45}, " ", 0, "GB", 27, 1},
        {"Alt+Q after an error", 32, 9999, {0, 16}, " ", 0, "GB", 27, 1},
        {"Alt+R", 32, 0, {0, 19}, " ", 0, " ", 19, 1},
    };
    for (const Case& c : cases) {
        Built h;
        h.st.last_key = c.entry_key;
        h.st.uart_base = c.entry_uart;
        h.keys(c.keys);
        h.keys({27}); // ends the screen should the case not
        const long tones = h.platform.speaker.tones_started;

        station::select_com_port(h.st);

        expect_selection(h, c, tones);
        EXPECT_EQ(h.st.high_threshold, 70) << "case=" << c.name;
        EXPECT_EQ(h.st.low_threshold, 70) << "case=" << c.name;
        EXPECT_FALSE(h.st.scan_time_known) << "case=" << c.name;
        const bool chosen = std::string(c.com_port_name).starts_with("COM");
        EXPECT_EQ(h.pixel(415, 20), chosen ? white : black)
            << "case=" << c.name << ": Com stays pressed unless a port was chosen";
        if (c.last_key == 19) {
            EXPECT_EQ(h.pixel(495, 20), black) << "case=" << c.name << ": Reset pressed";
            EXPECT_EQ(h.pixel(335, 20), black) << "case=" << c.name << ": Stop pressed";
            EXPECT_EQ(h.pixel(255, 20), white) << "case=" << c.name << ": Start raised";
        }
    }
}

TEST(SelectComPort, EndsAsEachClickSays) {
    struct Case {
        const char* name;
        const char* script;
        const char* com_port_name;
        int uart_base;
        const char* language;
        int last_key;
        long beeps;
    };
    const Case cases[] = {
        {"COM1 clicked", "click 231 251", "COM1", 1016, "GB", 33, 1},
        {"COM2 clicked", "click 300 260", "COM2", 760, "GB", 33, 1},
        {"COM3 clicked", "click 369 269", "COM3", 1000, "GB", 33, 1},
        {"COM4 clicked", "click 400 260", "COM4", 744, "GB", 33, 1},
        {"COM1's edge, then key 2", "click 230 260\nkey 2", "COM2", 760, "GB", 33, 1},
        {"between two ports, then key 4", "click 275 260\nkey 4", "COM4", 744, "GB", 33, 1},
        {"Start clicked beeps, then key 3", "click 270 30\nkey 3", "COM3", 1000, "GB", 33, 2},
        {"Com clicked beeps, then key 1", "click 430 30\nkey 1", "COM1", 1016, "GB", 33, 2},
        {"Quit clicked", "click 200 30", " ", 0, "GB", 27, 1},
        {"Reset clicked", "click 510 30", " ", 0, " ", 19, 1},
    };
    for (const Case& c : cases) {
        Built h;
        ASSERT_EQ(host::parse_script(std::string(c.script) + "\nkey Esc\n", h.platform.script), "")
            << "case=" << c.name;
        const long tones = h.platform.speaker.tones_started;

        station::select_com_port(h.st);

        expect_selection(h, c, tones);
        EXPECT_EQ(h.st.pointer.buttons, 0) << "case=" << c.name;
    }
}

struct Line {
    int x;
    int y;
    const char* text;
};

TEST(SelectComPort, WelcomesOnFirstUseInEitherLanguage) {
    struct Case {
        const char* language;
        std::vector<Line> red_lines;
    };
    const Case cases[] = {
        {"FR",
         {{90, 150, "              BIENVENUE dans NOCTIL V 8.2 DOS !"},
          {90, 170, "               Pour cette première utilisation"},
          {38, 190, "Sélectionnez le 'port com' où vous avez connecté l'interface spéciale "},
          {300, 200, "NOCTIL "},
          {38, 200, "NOCTIL "}}},
        {"GB",
         {{90, 150, "                Welcome in NOCTIL V 8.2 DOS !"},
          {90, 170, "                  For the first use please,"},
          {38, 190, "   Select the COM port where you connected the interface of NOCTIL"},
          {90, 210, "                  or press 'QUIT' button"}}},
    };
    for (const Case& c : cases) {
        Built h(c.language);
        h.keys({'3'});
        station::select_com_port(h.st);
        for (const Line& l : c.red_lines) {
            EXPECT_EQ(text_mismatch(h.screen(), l.x, l.y, red, host::cp437(l.text), cyan), "")
                << "case=" << c.language << " " << l.text;
        }
        // COM3 pressed, the others raised, each labelled.
        for (int port = 1; port <= 4; ++port) {
            const int x = 230 + 50 * (port - 1);
            EXPECT_EQ(h.pixel(x, 250), port == 3 ? black : white) << "case=" << port;
            EXPECT_EQ(text_mismatch(h.screen(), x + 6, 256, white, "Com"), "");
            EXPECT_EQ(text_mismatch(h.screen(), x + 30, 256, red, std::to_string(port)), "");
        }
        EXPECT_EQ(span_mismatch(h.screen(), 110, 65, 608, 85, light_grey), "")
            << "case=" << c.language;
        EXPECT_EQ(h.st.sampling_adjustment, 0);
    }
}

TEST(SelectComPort, AsksForThePortInTheStatusStrip) {
    for (const char* language : {"FR", "GB"}) {
        Built h(language);
        h.keys({27});
        station::select_com_port(h.st);
        const std::string header = std::string(language) == "FR"
                                       ? host::cp437("Sélection du Port COM ?")
                                       : host::cp437("Select COM port ?");
        EXPECT_EQ(text_mismatch(h.screen(), 110, 75, black, header, light_grey), "") << language;
        EXPECT_EQ(text_mismatch(h.screen(), 180, 26, red, "Q"), "") << "Quit pressed";
    }
}

TEST(InterfaceError, ShowsTheCausesAndTheNextPortScreenKeepsThem) {
    struct Case {
        const char* language;
        const char* status;
        std::vector<Line> red_lines;
    };
    const Case cases[] = {
        {"FR",
         "ERREUR !",
         {{90, 110, "              ERREUR !  dans NOCTIL V 8.2 DOS !"},
          {38, 130, "Soit il n'y à pas d'interface sur le port com choisi ?"},
          {38, 150, "Soit le signal BF est trop faible ?"},
          {38, 170, "Soit votre machine est trop rapide ?"},
          {38, 190, "Sélectionnez le 'port com' où vous avez connecté l'interface spéciale "}}},
        {"GB",
         "ERROR !",
         {{90, 110, "                ERROR !  in NOCTIL V 8.2 DOS !"},
          {38, 130, "NO INTERFACE on your COM port ?"},
          {38, 150, "NF signal is too low ?"},
          {38, 170, "Your COMPUTER is too fast (Up to 300 Mhz) ?"},
          {38, 190, "   Select the COM port where you connected the interface of NOCTIL"},
          {90, 210, "                  or press 'QUIT' button"}}},
    };
    for (const Case& c : cases) {
        Built h(c.language);
        const std::filesystem::path settings = h.drive.path / "noctilv8" / "nv8.CFG";
        std::ofstream(settings) << "COM2\r\n";
        h.st.com_port_name = "COM2";
        h.st.uart_base = 760;

        station::show_interface_error(h.st);

        EXPECT_EQ(h.st.com_port_name, "*") << "case=" << c.language;
        EXPECT_EQ(h.st.uart_base, 9999) << "case=" << c.language;
        EXPECT_EQ(h.st.sampling_adjustment, 0) << "case=" << c.language;
        EXPECT_EQ(h.st.last_key, 33) << "case=" << c.language;
        EXPECT_EQ(std::filesystem::file_size(settings), 0u) << "case=" << c.language;
        EXPECT_EQ(h.platform.pointer.state.x, 320);
        EXPECT_EQ(h.platform.pointer.state.y, 300);
        EXPECT_EQ(h.pixel(415, 20), white) << "Com released";
        EXPECT_EQ(span_mismatch(h.screen(), 110, 65, 608, 85, light_grey), "")
            << "case=" << c.language;

        // The restart's acquisition initialisation writes the recording line meanwhile.
        station::draw_recording_status(h.st);
        h.keys({27});
        station::select_com_port(h.st);
        // The status strip says only the error; the panel still shows the causes.
        EXPECT_EQ(text_mismatch(h.screen(), 110, 75, black,
                                std::string(c.status) + "                    ", light_grey),
                  "")
            << "case=" << c.language;
        for (const Line& l : c.red_lines) {
            EXPECT_EQ(text_mismatch(h.screen(), l.x, l.y, red, host::cp437(l.text), cyan), "")
                << "case=" << c.language << " " << l.text;
        }
        EXPECT_EQ(h.st.uart_base, 0) << "case=" << c.language;
    }
}

TEST(ShowComPort, PressesTheNamedPortOnly) {
    struct Case {
        const char* name;
        int uart_base;
        int pressed_x; // -1: none
    };
    const Case cases[] = {
        {"COM1", 1016, 230}, {"COM2", 760, 280}, {"COM3", 1000, 330},
        {"COM4", 744, 380},  {"COM7", 1234, -1}, {"*", 1234, -1},
    };
    for (const Case& c : cases) {
        Built h;
        h.st.com_port_name = c.name;
        h.st.uart_base = 1234;
        h.st.sampling_adjustment = 500;
        const auto before = h.screen().pixels;
        station::show_com_port(h.st);
        EXPECT_EQ(h.st.uart_base, c.uart_base) << "case=" << c.name;
        EXPECT_EQ(h.st.sampling_adjustment, 0) << "case=" << c.name;
        EXPECT_EQ(h.st.last_key, 33) << "case=" << c.name;
        bool port_area_changed = false;
        for (int y = 250; y <= 270; ++y) {
            for (int x = 230; x <= 422; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * host::screen_width + x);
                port_area_changed |= before[i] != h.screen().pixels[i];
            }
        }
        EXPECT_EQ(port_area_changed, c.pressed_x >= 0) << "case=" << c.name;
        if (c.pressed_x >= 0) {
            EXPECT_EQ(h.pixel(c.pressed_x, 250), black) << "case=" << c.name;
            EXPECT_EQ(h.pixel(c.pressed_x + 42, 270), white) << "case=" << c.name;
        }
    }
}

} // namespace

namespace {

TEST(WaitingScreens, EndAsQuitWhenTheWindowIsClosed) {
    {
        Built h;
        h.platform.display.close_requested = true;
        station::select_com_port(h.st);
        EXPECT_EQ(h.st.com_port_name, " ");
        EXPECT_EQ(h.st.last_key, 27);
    }
    {
        Built h;
        h.st.language = "}";
        h.platform.display.close_requested = true;
        station::choose_language(h.st);
        EXPECT_EQ(h.st.language, "}");
        EXPECT_EQ(h.st.com_port_name, " ");
        EXPECT_EQ(h.st.last_key, 27);
    }
}

} // namespace
