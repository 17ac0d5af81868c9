#include "tests/installer/installer_fixture.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using installer_test::dist_folder;
using installer_test::read_archive;
using installer_test::read_file;

namespace {

std::vector<std::string> dos_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

} // namespace

TEST(DistributionArchive, HoldsTheStationAndItsThreeInstalledFiles) {
    const auto entries = read_archive(dist_folder() / "files.zip");
    ASSERT_EQ(entries.size(), 4u);
    ASSERT_EQ(entries.count("noctilv8"), 1u);
    EXPECT_EQ(entries.at("noctilv8").content,
              read_file(fs::path(NOCTIL_BINARY_DIR) / "station" / "noctilv8"));
    EXPECT_EQ(entries.at("noctilv8").mode & 0111u, 0111u);
    EXPECT_EQ(entries.at("nv8.CFG").content, "*\r\n");
    EXPECT_EQ(entries.at("sauve").content, "00000000\r\n");

    const std::vector<std::string> observer = dos_lines(entries.at("OBSERVER.CFG").content);
    const std::vector<std::string> tags{
        "[FIRST NAME]",    "[NAME]",         "[COUNTRY]",          "[CITY]",
        "[LONGITUDE Deg]", "[LONGITUDE MN]", "[LONGITUDE Sec]",    "[LONGITUDE +/-]",
        "[LATITUDE Deg]",  "[LATITUDE MN]",  "[LATITUDE Sec]",     "[LATITUDE +/-]",
        "[FREQUENCY]",     "[ANTENNA]",      "[AZIMUT Deg]",       "[ELEVATION Deg]",
        "[PRE-AMPLIFIER]", "[RECEIVER]",     "[OBSERVING METHOD]", "[REMARKS]"};
    ASSERT_EQ(observer.size(), 40u);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(observer[2 * i], tags[i]) << "case=line " << 2 * i + 1;
        EXPECT_EQ(observer[2 * i + 1],
                  tags[i] == "[OBSERVING METHOD]" ? "Noctil v 8.2 Software" : "")
            << "case=line " << 2 * i + 2;
    }
}

TEST(DistributionArchive, LiesBesideTheInstallerAndItsInterpreter) {
    for (const char* program : {"noctilv8-install", "noctilv8-command"}) {
        EXPECT_EQ(read_file(dist_folder() / program),
                  read_file(installer_test::program_path(program)))
            << "case=" << program;
        EXPECT_NE(fs::status(dist_folder() / program).permissions() & fs::perms::owner_exec,
                  fs::perms::none)
            << "case=" << program;
    }
}
