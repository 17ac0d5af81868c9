// A station on a headless platform: drive C: a fresh temporary folder holding the station
// folder, graphics open, and the virtual clock in fast mode (beeps and pauses pass without real
// waiting) from a chosen civil time.
#pragma once

#include "host/clock.h"
#include "host/platform.h"
#include "host/screen.h"
#include "station/core/station_state.h"
#include "tests/host/temp_folder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace station_test {

struct HeadlessStation {
    host_test::TempFolder drive;
    // On the heap: the platform holds the whole framebuffer, too much for a test's stack.
    std::unique_ptr<host::Platform> platform_storage = std::make_unique<host::Platform>();
    std::unique_ptr<station::StationState> state_storage =
        std::make_unique<station::StationState>();
    host::Platform& platform = *platform_storage;
    station::StationState& st = *state_storage;

    // The civil time is YYYY-MM-DDTHH:MM:SS.
    explicit HeadlessStation(std::string_view civil_time = "2003-01-01T00:00:00") {
        std::filesystem::create_directories(drive.path / "noctilv8");
        platform.drives.drive_c = drive.path;
        set_clock(civil_time);
        host::open_graphics(platform.screen);
        st.platform = &platform;
    }

    // Starts the virtual clock again at a civil time YYYY-MM-DDTHH:MM:SS.
    void set_clock(std::string_view civil_time) {
        host::start_virtual_clock(platform.clock, *host::parse_civil_time(civil_time), true);
    }
    host::Screen& screen() { return platform.screen; }
    int pixel(int x, int y) const { return host::get_pixel(platform.screen, x, y); }
    // A file under the station folder, by its path there ("datas/sta/05012003.sta").
    std::filesystem::path station_file(std::string_view relative) const {
        return drive.path / "noctilv8" / relative;
    }
};

} // namespace station_test
