#include "host/clock.h"
#include "host/platform.h"
#include "station/acquisition/echo_detection.h"
#include "station/acquisition/minute_log.h"
#include "station/acquisition/raw_recording.h"
#include "station/core/installed_files.h"
#include "station/core/startup.h"
#include "tests/host/temp_folder.h"
#include "tests/station/headless_station.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace station {
namespace {

// A station folder on a temporary drive C:, the clock at the given civil time.
struct StationFolder : station_test::HeadlessStation {
    explicit StationFolder(const char* clock_start) : HeadlessStation(clock_start) {
        st.flux_count = 1;
        st.language = "GB";
        ensure_installed_files(st);
        st.dat_file_name = "31012027.dat";
        host_test::write_file(data("dat") / st.dat_file_name, "");
        st.raw_file_name = "31012705.RAW";
        st.ndx_file_name = "31012705.NDX";
    }
    ~StationFolder() { close_raw_file(st); }

    std::filesystem::path data(const char* dir) const { return station_file("datas") / dir; }
    std::string file(const char* dir, const std::string& name) const {
        return host_test::read_file(data(dir) / name);
    }
    void advance_to(const char* civil) {
        const std::int64_t target_s = *host::parse_civil_time(civil);
        host::wait_until_us(platform,
                            (target_s - platform.clock.virtual_start_epoch_s) * 1'000'000);
    }
};

void record(StationState& st, const std::vector<int>& levels) {
    for (int level : levels) {
        write_raw_byte(st, level);
    }
}

TEST(RawRecording, BytesAndIndexLines) {
    StationFolder folder("2027-01-31T05:10:00");
    StationState& st = folder.st;
    st.record_raw = true;
    open_raw_files(st);
    EXPECT_EQ(st.raw_offset, 0);
    EXPECT_EQ(folder.file("ndx", st.ndx_file_name), "");
    record(st, {0, 127, 255});
    st.hour_echo_count = 17;
    write_ndx_line(st);
    advance_raw_offsets(st);
    record(st, {1});
    write_ndx_line(st);
    advance_raw_offsets(st);
    close_raw_file(st);
    EXPECT_EQ(folder.file("raw", st.raw_file_name), std::string("\x00\x7f\xff\x01", 4));
    EXPECT_EQ(folder.file("ndx", st.ndx_file_name),
              "17;       0;       0\r\n17;     255;     255\r\n");
    EXPECT_EQ(st.raw_offset, 510);
    EXPECT_EQ(st.raw_offset_prev, 510);
}

TEST(RawRecording, SwitchedOnAgainWithinTheHourContinuesTheFiles) {
    StationFolder folder("2027-01-31T05:10:00");
    StationState& st = folder.st;
    open_raw_files(st);
    record(st, {10, 20, 30});
    write_ndx_line(st);
    advance_raw_offsets(st);
    close_raw_file(st);

    open_raw_files(st);
    EXPECT_EQ(st.raw_offset, 3);
    record(st, {40});
    write_ndx_line(st);
    close_raw_file(st);
    EXPECT_EQ(folder.file("raw", st.raw_file_name), std::string("\x0a\x14\x1e\x28", 4));
    EXPECT_EQ(folder.file("ndx", st.ndx_file_name),
              "0;       0;       0\r\n0;       3;     255\r\n");
}

TEST(RawRecording, ToggleStoresTheStateAndContinuesTheHoursPair) {
    StationFolder folder("2027-01-31T05:10:00");
    StationState& st = folder.st;
    st.com_port_name = "COM1";
    const auto settings = [&folder] {
        return host_test::read_file(folder.drive.path / "noctilv8" / "nv8.CFG");
    };
    toggle_recording(st);
    EXPECT_TRUE(st.record_raw);
    EXPECT_TRUE(host::byte_file_open(st.raw_file));
    EXPECT_NE(settings().find("\r\nRAW\r\n"), std::string::npos);
    record(st, {1, 2});
    toggle_recording(st);
    EXPECT_FALSE(st.record_raw);
    EXPECT_FALSE(host::byte_file_open(st.raw_file));
    EXPECT_NE(settings().find("\r\nNO FILE\r\n"), std::string::npos);
    toggle_recording(st);
    EXPECT_EQ(st.raw_offset, 2);
    record(st, {3});
    close_raw_file(st);
    EXPECT_EQ(folder.file("raw", st.raw_file_name), std::string("\x01\x02\x03", 3));
}

TEST(MinuteLog, MarkerLineAndFlush) {
    StationFolder folder("2027-01-31T12:35:04");
    StationState& st = folder.st;
    st.seconds_per_window = 0.05859375;
    write_restart_marker(st);
    st.minute_lengths_pending = 10;
    st.minute_echo_count = 2;
    st.ten_minute_echo_count = 5;
    st.ten_minute_length_total = 7;
    st.minute_mean_flux = 127;
    st.flux_sum = 254;
    st.flux_count = 2;
    st.echo_length = 3;
    append_minute_line(st);
    EXPECT_EQ(st.minute_lines.count, 1);
    EXPECT_EQ(st.hour_length_total, 10);
    EXPECT_EQ(st.ten_minute_length_total, 17);
    EXPECT_EQ(st.minute_echo_count, 0);
    EXPECT_EQ(st.minute_lengths_pending, 0);
    EXPECT_EQ(st.echo_length, 0);
    EXPECT_EQ(st.flux_sum, 0);
    EXPECT_EQ(st.flux_count, 1);
    EXPECT_EQ(st.last_minute, 35);
    EXPECT_EQ(folder.file("dat", st.dat_file_name), "*;*;*;*;*\r\n");

    flush_minute_lines(st);
    EXPECT_EQ(folder.file("dat", st.dat_file_name), "*;*;*;*;*\r\n12:35;  0.59s;10;2;127\r\n");
    EXPECT_EQ(st.minute_lines.count, 0);
    EXPECT_EQ(st.ten_minute_echo_count, 0);
    EXPECT_EQ(st.ten_minute_length_total, 0);
    EXPECT_TRUE(st.minute_lines.flushed_this_mark);
}

TEST(MinuteLog, LinesBeyondTheBufferAreKeptWhenMarksAreMissed) {
    StationFolder folder("2027-01-31T12:00:00");
    StationState& st = folder.st;
    std::string expected;
    for (int minute = 0; minute < 30; ++minute) {
        st.minute_mean_flux = minute;
        append_minute_line(st, host::DosTime{13, minute, 0, 0});
        expected += format_minute_line(13, minute, 0, 0, 0, minute) + "\r\n";
    }
    EXPECT_EQ(st.minute_lines.count, 9);
    flush_minute_lines(st);
    EXPECT_EQ(folder.file("dat", st.dat_file_name), expected);
}

TEST(MinuteLog, EchoAcrossAMinuteLineCountsFromTheBoundary) {
    StationFolder folder("2027-01-31T12:00:00");
    StationState& st = folder.st;
    st.baseline = 127;
    st.high_threshold = 40;
    st.low_threshold = 30;
    st.delay = 3;
    for (int level : {200, 200, 200, 200}) {
        classify_window(st, level);
    }
    append_minute_line(st, host::DosTime{12, 1, 0, 0});
    for (int level : {200, 200, 127, 127, 127}) {
        classify_window(st, level);
    }
    EXPECT_EQ(st.hour_echo_count, 1);
    EXPECT_EQ(st.minute_echo_count, 0);
    append_minute_line(st, host::DosTime{12, 2, 0, 0});
    EXPECT_EQ(st.minute_lines.lines[0], "12:01;  0.00s;0;1;0");
    EXPECT_EQ(st.minute_lines.lines[1], "12:02;  0.00s;2;0;0");
}

TEST(SweepEnd, OrderAtAnHourChange) {
    StationFolder folder("2027-01-31T05:59:50");
    StationState& st = folder.st;
    st.record_raw = true;
    init_acquisition(st);
    ASSERT_EQ(st.raw_file_name, "31012705.RAW");
    ASSERT_EQ(st.current_hour, 5);
    st.sweep_start_seconds = 5 * 3600 + 59 * 60 + 35;
    st.last_minute = 58;
    st.hour_echo_count = 4;
    st.ten_minute_echo_count = 4;
    st.level_buffer.fill(120);
    st.sweep_pos = 255;
    record(st, std::vector<int>(255, 120));

    end_of_sweep(st);
    EXPECT_EQ(st.baseline, 120);
    EXPECT_EQ(st.scan_time, 15);
    EXPECT_DOUBLE_EQ(st.seconds_per_window, 0.05859375);
    EXPECT_EQ(st.delay, 10);
    EXPECT_TRUE(st.scan_time_known);
    EXPECT_EQ(st.minute_lines.count, 1);
    EXPECT_EQ(st.sweep_pos, 0);
    EXPECT_EQ(st.raw_offset, 255);

    folder.advance_to("2027-01-31T06:00:05");
    st.sweep_pos = 255;
    end_of_sweep(st);
    // The last sweep's index line went to the ending hour, before its files were closed.
    EXPECT_EQ(folder.file("ndx", "31012705.NDX"), "4;       0;       0\r\n4;     255;     255\r\n");
    EXPECT_EQ(folder.file("raw", "31012705.RAW").size(), 255u);
    // The line stamped 06:00 was flushed at the mark, into the day's log.
    EXPECT_EQ(folder.file("dat", "31012027.dat"),
              "05:59;  0.00s;0;0;120\r\n06:00;  0.00s;0;0;120\r\n");
    // The hour change stored the count and opened the new hour's pair.
    const std::string counts = folder.file("sta", "31012027.sta");
    EXPECT_NE(counts.find("\r\n5;4\r\n6;0\r\n"), std::string::npos) << counts;
    EXPECT_EQ(st.current_hour, 6);
    EXPECT_EQ(st.hour_echo_count, 0);
    EXPECT_EQ(st.raw_file_name, "31012706.RAW");
    EXPECT_EQ(folder.file("ndx", "31012706.NDX"), "");
    EXPECT_EQ(st.raw_offset, 0);
    EXPECT_EQ(st.raw_offset_prev, 510);
    EXPECT_EQ(st.ten_minute_echo_count, 0);
    EXPECT_TRUE(st.minute_lines.flushed_this_mark);
}

TEST(SweepEnd, MidnightAtTheMonthEnd) {
    StationFolder folder("2027-01-31T23:59:58");
    StationState& st = folder.st;
    init_acquisition(st);
    st.scan_time_known = true;
    st.last_minute = 59;
    st.hour_echo_count = 9;
    st.level_buffer.fill(127);
    folder.advance_to("2027-02-01T00:00:03");
    st.sweep_pos = 255;
    end_of_sweep(st);
    // The line stamped 00:00 belongs to the day that ended; the new day starts an empty log.
    EXPECT_EQ(folder.file("dat", "31012027.dat"), "00:00;  0.00s;0;0;127\r\n");
    EXPECT_EQ(folder.file("dat", "01022027.dat"), "");
    EXPECT_NE(folder.file("sta", "31012027.sta").find("\r\n23;9\r\n"), std::string::npos);
    EXPECT_NE(folder.file("sta", "01022027.sta").find("0;0\r\n"), std::string::npos);
    // Both months' tables were written.
    EXPECT_TRUE(std::filesystem::exists(folder.data("rmob") / "RMOB0127.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder.data("rmob") / "RMOB0227.txt"));
    EXPECT_EQ(st.day_stamp, "01022027");
    EXPECT_EQ(st.current_hour, 0);
    EXPECT_EQ(st.hour_echo_count, 0);
}

} // namespace
} // namespace station
