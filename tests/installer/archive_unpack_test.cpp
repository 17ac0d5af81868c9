#include "installer/archive_unpack.h"
#include "installer/archive_write.h"
#include "tests/installer/installer_fixture.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using installer::ArchiveEntry;
using installer_test::read_file;
using installer_test::TempFolder;
using installer_test::write_file;

namespace {

unsigned mode_of(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return static_cast<unsigned>(status.st_mode) & 0777u;
}

std::size_t entries_in(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

TEST(EntryPathParts, KeepsNamesInsideAndRefusesTheRest) {
    struct Case {
        const char* name;
        bool refused;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"nv8.CFG", false, {"nv8.CFG"}},
        {"datas/sta/01012003.sta", false, {"datas", "sta", "01012003.sta"}},
        {"datas\\raw\\x.RAW", false, {"datas", "raw", "x.RAW"}},
        {"./datas//dat/", false, {"datas", "dat"}},
        {"..name", false, {"..name"}},
        {"/etc/passwd", true, {}},
        {"\\autoexec.bat", true, {}},
        {"c:config.sys", true, {}},
        {"C:/noctilv8/x", true, {}},
        {"../escaped", true, {}},
        {"datas/../../escaped", true, {}},
        {"datas\\..\\x", true, {}},
        {"", true, {}},
    };
    for (const Case& c : cases) {
        const auto parts = installer::entry_path_parts(c.name);
        EXPECT_EQ(!parts.has_value(), c.refused) << "case=" << c.name;
        if (parts) {
            EXPECT_EQ(*parts, c.parts) << "case=" << c.name;
        }
    }
}

TEST(UnpackArchive, WritesFilesFoldersAndModes) {
    TempFolder temp;
    const fs::path archive = temp.path / "files.zip";
    installer::write_archive(archive, {{"noctilv8",
                                        "\x7f"
                                        "ELF station",
                                        0755},
                                       {"nv8.CFG", "*\r\n", 0644},
                                       {"datas/sta/", "", 0755},
                                       {"datas/dat/01012003.dat", "line\r\n", 0644}});
    const fs::path station = temp.path / "station";
    fs::create_directory(station);
    std::ostringstream messages;

    const installer::UnpackResult result = installer::unpack_archive(archive, station, messages);

    EXPECT_TRUE(installer::unpack_succeeded(result)) << messages.str();
    EXPECT_EQ(result.files_written, 3);
    EXPECT_EQ(read_file(station / "noctilv8"), "\x7f"
                                               "ELF station");
    EXPECT_EQ(mode_of(station / "noctilv8"), 0755u);
    EXPECT_EQ(read_file(station / "nv8.CFG"), "*\r\n");
    EXPECT_TRUE(fs::is_directory(station / "datas" / "sta"));
    EXPECT_EQ(read_file(station / "datas" / "dat" / "01012003.dat"), "line\r\n");
    EXPECT_EQ(messages.str(), "");
}

TEST(UnpackArchive, ReplacesExistingFilesWhateverTheirCase) {
    TempFolder temp;
    const fs::path station = temp.path / "NOCTILV8";
    fs::create_directories(station / "DATAS");
    write_file(station / "NV8.cfg", "COM2\r\n");
    fs::permissions(station / "NV8.cfg", fs::perms::owner_read);
    write_file(station / "keep.txt", "kept");
    const fs::path archive = temp.path / "files.zip";
    installer::write_archive(archive,
                             {{"nv8.CFG", "*\r\n", 0644}, {"datas/note.txt", "new", 0644}});
    std::ostringstream messages;

    const installer::UnpackResult result = installer::unpack_archive(archive, station, messages);

    EXPECT_TRUE(installer::unpack_succeeded(result)) << messages.str();
    EXPECT_EQ(read_file(station / "NV8.cfg"), "*\r\n");
    EXPECT_EQ(read_file(station / "DATAS" / "note.txt"), "new");
    EXPECT_FALSE(fs::exists(station / "datas"));
    EXPECT_EQ(read_file(station / "keep.txt"), "kept");
    EXPECT_EQ(entries_in(station), 3u) << "no temporary file is left behind";
}

TEST(UnpackArchive, RefusesEntriesThatWouldLandOutside) {
    TempFolder temp;
    const fs::path station = temp.path / "station";
    const fs::path outside = temp.path / "outside";
    fs::create_directory(station);
    fs::create_directory(outside);
    fs::create_directory_symlink(outside, station / "link");
    const fs::path archive = temp.path / "slip.zip";
    installer::write_archive(archive, {{"../escaped.txt", "x", 0644},
                                       {"datas/../../escaped.txt", "x", 0644},
                                       {(outside / "absolute.txt").string(), "x", 0644},
                                       {"link/through-link.txt", "x", 0644},
                                       {"good.txt", "good", 0644}});
    std::ostringstream messages;

    const installer::UnpackResult result = installer::unpack_archive(archive, station, messages);

    EXPECT_FALSE(installer::unpack_succeeded(result));
    EXPECT_EQ(result.entries_refused, 4);
    EXPECT_EQ(result.files_written, 1);
    EXPECT_EQ(read_file(station / "good.txt"), "good");
    EXPECT_EQ(entries_in(outside), 0u);
    EXPECT_FALSE(fs::exists(temp.path / "escaped.txt"));
    EXPECT_NE(messages.str().find("refused ../escaped.txt"), std::string::npos) << messages.str();
    EXPECT_NE(messages.str().find("refused link/through-link.txt"), std::string::npos)
        << messages.str();
}

TEST(UnpackArchive, BadInputFailsWithAMessageAndWritesNothing) {
    struct Case {
        const char* name;
        bool needs_permissions; // root writes anywhere, so that case needs an ordinary user
    };
    const Case cases[] = {
        {"missing archive", false},   {"corrupt archive", false},
        {"truncated archive", false}, {"missing destination", false},
        {"file in the way", false},   {"destination not writable", true},
    };
    for (const Case& c : cases) {
        if (c.needs_permissions && ::geteuid() == 0) {
            continue;
        }
        TempFolder temp;
        const std::string name = c.name;
        fs::path archive = temp.path / "files.zip";
        fs::path station = temp.path / "station";
        fs::create_directory(station);
        std::string content(200000, 'n');
        for (std::size_t i = 0; i < content.size(); ++i) {
            content[i] = static_cast<char>((i * 7919u) % 251u);
        }
        installer::write_archive(archive, {{"datas/big.bin", content, 0644}});
        if (name == "missing archive") {
            archive = temp.path / "absent.zip";
        } else if (name == "corrupt archive") {
            write_file(archive, "this is not a zip archive at all");
        } else if (name == "truncated archive") {
            const std::string whole = read_file(archive);
            write_file(archive,
                       whole.substr(0, whole.size() / 2) + whole.substr(whole.size() - 200));
        } else if (name == "missing destination") {
            station = temp.path / "absent";
        } else if (name == "file in the way") {
            write_file(station / "datas", "a file");
        } else {
            fs::permissions(station, fs::perms::owner_read | fs::perms::owner_exec);
        }
        std::ostringstream messages;

        const installer::UnpackResult result =
            installer::unpack_archive(archive, station, messages);

        EXPECT_FALSE(installer::unpack_succeeded(result)) << "case=" << name;
        EXPECT_EQ(result.files_written, 0) << "case=" << name;
        EXPECT_NE(messages.str(), "") << "case=" << name;
        EXPECT_FALSE(fs::exists(temp.path / "big.bin")) << "case=" << name;
        if (fs::exists(station)) {
            EXPECT_FALSE(fs::exists(station / "datas" / "big.bin")) << "case=" << name;
            EXPECT_LE(entries_in(station), 1u) << "case=" << name;
        }
    }
}
