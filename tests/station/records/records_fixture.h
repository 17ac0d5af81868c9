// A station on a headless platform whose drive C: is a fresh temporary folder holding the
// station's data folders, with the virtual clock set to a chosen civil time.
#pragma once

#include "host/platform.h"
#include "station/core/station_state.h"
#include "tests/host/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace records_test {

struct RecordsFixture : ::testing::Test {
    host_test::TempFolder drive;
    host::Platform platform;
    station::StationState st;

    RecordsFixture() {
        platform.drives.drive_c = drive.path;
        for (const char* folder : {"sta", "dat", "rmob"}) {
            std::filesystem::create_directories(drive.path / "noctilv8" / "datas" / folder);
        }
        st.platform = &platform;
        host::open_graphics(platform.screen);
        set_clock("2003-01-05T12:00:00");
    }

    // YYYY-MM-DDTHH:MM:SS
    void set_clock(std::string_view civil_time) {
        host::start_virtual_clock(platform.clock, *host::parse_civil_time(civil_time), true);
    }

    // A file under the station folder, by its path there ("datas/sta/05012003.sta").
    std::filesystem::path station_file(std::string_view relative) const {
        return drive.path / "noctilv8" / relative;
    }
    void write(std::string_view relative, std::string_view content) const {
        host_test::write_file(station_file(relative), content);
    }
    std::string read(std::string_view relative) const {
        return host_test::read_file(station_file(relative));
    }
};

// Lines joined with CR LF after each.
inline std::string dos_lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Pixels of one colour in a box, corners included.
inline int count_pixels(const host::Screen& screen, int x1, int y1, int x2, int y2, int color) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            count += host::get_pixel(screen, x, y) == color ? 1 : 0;
        }
    }
    return count;
}

} // namespace records_test
