// Records tests: a headless station (tests/station/headless_station.h) whose station folder
// holds the data folders, its clock at 2003-01-05 12:00, and the checks they share.
#pragma once

#include "host/screen.h"
#include "tests/host/temp_folder.h"
#include "tests/station/headless_station.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace records_test {

struct RecordsFixture : ::testing::Test, station_test::HeadlessStation {
    RecordsFixture() : HeadlessStation("2003-01-05T12:00:00") {
        for (const char* folder : {"sta", "dat", "rmob"}) {
            std::filesystem::create_directories(station_file("datas") / folder);
        }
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
