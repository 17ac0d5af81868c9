#include "station_fixture.h"

#include "station/core/installed_files.h"
#include "station/core/main_loop.h"
#include "station/core/startup.h"

namespace station_test {

StationFixture::StationFixture() {
    platform.drives.drive_c = drive_c;
    platform.display.headless = true;
    st.platform = &platform;
    console_ = std::tmpfile();
    platform.console.out = console_;
}

StationFixture::~StationFixture() {
    std::fclose(console_);
    if (host::byte_file_open(st.raw_file)) {
        host::close_byte_file(st.raw_file);
    }
}

std::filesystem::path StationFixture::host_path(std::string_view dos_path) const {
    return host::map_dos_path(platform.drives, dos_path);
}

void StationFixture::write_file(std::string_view dos_path, std::string_view bytes) const {
    host_test::write_file(host_path(dos_path), bytes);
}

std::string StationFixture::read_file(std::string_view dos_path) const {
    return host_test::read_file(host_path(dos_path));
}

bool StationFixture::file_exists(std::string_view dos_path) const {
    return std::filesystem::exists(host_path(dos_path));
}

void StationFixture::install() {
    station::ensure_installed_files(st);
}

void StationFixture::fresh_station() {
    if (host::byte_file_open(st.raw_file)) {
        host::close_byte_file(st.raw_file);
    }
    std::filesystem::remove_all(drive_c);
    std::filesystem::create_directories(drive_c);
    st = station::StationState{};
    st.platform = &platform;
    platform.keys = host::KeyBuffer{};
    platform.pointer = host::PointerDevice{};
    platform.display.close_requested = false;
    for (auto& port : platform.ports.com) {
        port.reset();
    }
}

void FakeLines::write_modem_control(host::Platform&, std::uint8_t value) {
    control_writes_.push_back(value);
}

host::ModemWindow FakeLines::sample_window(host::Platform& platform, std::int64_t duration_us) {
    host::wait_until_us(platform, host::monotonic_us(platform) + duration_us);
    ++windows_;
    const int edges = edges_[next_];
    next_ = (next_ + 1) % edges_.size();
    return {edges, false};
}

void StationFixture::start_clock(const char* civil_time) {
    const std::optional<std::int64_t> start = host::parse_civil_time(civil_time);
    ASSERT_TRUE(start.has_value()) << civil_time;
    host::start_virtual_clock(platform.clock, *start, true);
}

FakeLines* StationFixture::wire_com1(std::vector<int> edges) {
    auto lines = std::make_unique<FakeLines>(std::move(edges));
    FakeLines* fake = lines.get();
    platform.ports.com[0] = std::move(lines);
    return fake;
}

void StationFixture::prepare_files(std::string_view settings) {
    install();
    write_file("c:\\noctilv8\\nv8.CFG", settings);
    write_file("c:\\noctilv8\\OBSERVER.CFG", "[FIRST NAME]\r\nAnne\r\n[NAME]\r\nObserver\r\n");
}

void StationFixture::begin_observing() {
    station::open_station_screen(st);
    const std::optional<station::StationOutcome> outcome = station::begin_observing(st);
    ASSERT_FALSE(outcome.has_value()) << "observing ended before acquisition";
}

void StationFixture::push_key_bytes(std::initializer_list<std::uint8_t> bytes) {
    host::push_key_bytes(platform.keys, std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

void StationFixture::set_pointer(int x, int y, int buttons) {
    platform.pointer.state =
        host::PointerState{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                           static_cast<std::int16_t>(buttons)};
}

std::optional<station::StationOutcome> StationFixture::run_passes(int count) {
    for (int i = 0; i < count; ++i) {
        if (const auto outcome = station::run_main_loop_pass(st)) {
            return outcome;
        }
    }
    return std::nullopt;
}

std::vector<std::string> StationFixture::lines_of(std::string_view dos_path) const {
    return crlf_lines_of(read_file(dos_path), dos_path);
}

std::vector<std::string> crlf_lines_of(const std::string& text, std::string_view where) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end in " << where;
    return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1) {
        fields.push_back(line.substr(start, end - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

} // namespace station_test

namespace station_test {

std::string StationFixture::console_text() {
    std::fflush(console_);
    std::rewind(console_);
    std::string text;
    for (int c; (c = std::fgetc(console_)) != EOF;) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

} // namespace station_test
