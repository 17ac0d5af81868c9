// The station fixture as a GoogleTest fixture, and the checks of the station's text files.
#pragma once

#include "tests/station/station_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace station_test {

// The CR LF lines of a station text file; text after the last line end fails the test, which
// `where` names.
inline std::vector<std::string> crlf_lines_of(const std::string& text, std::string_view where) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last line end in " << where;
    return lines;
}

class StationTest : public testing::Test, public Station {
  protected:
    explicit StationTest(std::string_view civil_time = "2003-01-01T00:00:00")
        : Station(civil_time) {}

    std::vector<std::string> lines_of(std::string_view dos_path) const {
        return crlf_lines_of(read_file(dos_path), dos_path);
    }
    // Observing begun up to acquisition, which the test needs.
    void observe() { ASSERT_TRUE(begin_observing()) << "observing ended before acquisition"; }
};

// A station folder holding the data folders (and nothing installed), its clock at
// 2003-01-05 12:00, for the records' tests.
class RecordsTest : public StationTest {
  protected:
    RecordsTest() : StationTest("2003-01-05T12:00:00") {
        for (const char* folder : {"sta", "dat", "rmob"}) {
            std::filesystem::create_directories(station_file("datas") / folder);
        }
    }
};

} // namespace station_test
