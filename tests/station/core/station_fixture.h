// A station on a headless platform whose drive C: is a fresh temporary folder.
#pragma once

#include "host/platform.h"
#include "station/core/station_state.h"
#include "tests/host/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station_test {

// An interface box whose windows see the given rising-edge counts in turn; each window lets
// its time pass on the clock.
class FakeLines : public host::ModemLines {
  public:
    explicit FakeLines(std::vector<int> edges) : edges_(std::move(edges)) {}
    void write_modem_control(host::Platform& platform, std::uint8_t value) override;
    host::ModemWindow sample_window(host::Platform& platform, std::int64_t duration_us) override;
    std::string problem() const override { return {}; }

    std::vector<int> edges_;
    std::size_t next_ = 0;
    std::vector<int> control_writes_;
    long windows_ = 0;
};

// nv8.CFG of a calibrated station on COM1: High 40, Low 35, scan time 15 s, Delay 10.
inline constexpr std::string_view calibrated_settings =
    "COM1\r\n  5859\r\n40\r\n35\r\nNO FILE\r\n15\r\n 5.8593750000E-02\r\n10\r\nGB\r\nNO FILE\r\n";

// The CR LF lines of a station text file; text after the last line end fails the test, which
// `where` names.
std::vector<std::string> crlf_lines_of(const std::string& text, std::string_view where);
// The ';'-separated fields of a line.
std::vector<std::string> fields_of(const std::string& line);

class StationFixture : public testing::Test {
  protected:
    StationFixture();
    ~StationFixture() override;

    // Host path of a DOS path such as "c:\noctilv8\nv8.CFG".
    std::filesystem::path host_path(std::string_view dos_path) const;
    void write_file(std::string_view dos_path, std::string_view bytes) const;
    std::string read_file(std::string_view dos_path) const;
    bool file_exists(std::string_view dos_path) const;
    // The station's folders and installed files, as a fresh machine gets them.
    void install();
    // Empties drive C: and starts again with a new state, keys, pointer and ports.
    void fresh_station();
    // Runs the station on the virtual clock from a civil time "YYYY-MM-DDTHH:MM:SS".
    void start_clock(const char* civil_time);
    // COM1 wired to a fake box; the returned pointer stays owned by the platform.
    FakeLines* wire_com1(std::vector<int> edges);
    // Installed files, the given settings and an observer with a name.
    void prepare_files(std::string_view settings);
    // Screen built and observing begun up to acquisition.
    void begin_observing();
    void push_key_bytes(std::initializer_list<std::uint8_t> bytes);
    void set_pointer(int x, int y, int buttons);
    // Runs passes until the loop ends or the count is reached.
    std::optional<station::StationOutcome> run_passes(int count);
    std::vector<std::string> lines_of(std::string_view dos_path) const;
    // What the station wrote on its text console.
    std::string console_text();

    host_test::TempFolder drive;
    const std::filesystem::path drive_c = drive.path;
    host::Platform platform;
    station::StationState st;
    std::FILE* console_ = nullptr;
};

} // namespace station_test
