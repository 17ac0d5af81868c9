// Shared helpers of the installer's tests: temporary folders, files, and archive contents.
#pragma once

#include "tests/host/temp_folder.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace installer_test {

using host_test::read_file;
using host_test::TempFolder;
using host_test::write_file;

struct StoredEntry {
    std::string content;
    unsigned mode = 0; // Unix permission bits, 0 when the archive stores none
};

// Every entry of a zip archive, read with libzip.
std::map<std::string, StoredEntry> read_archive(const std::filesystem::path& archive_path);

// Where the build put the installer's programs and the distribution folder.
std::filesystem::path program_path(const std::string& name);
std::filesystem::path dist_folder();

struct ProgramOutput {
    int exit_code = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// An environment change for one run: the variable set to the value, or removed.
struct EnvSetting {
    std::string name;
    std::optional<std::string> value;
};

// Runs the program in `folder` with `input` on standard input and the environment changed as
// given, and waits for it.
ProgramOutput run_in(const std::filesystem::path& folder, const std::filesystem::path& program,
                     const std::vector<std::string>& arguments, const std::string& input,
                     const std::vector<EnvSetting>& environment);

} // namespace installer_test
