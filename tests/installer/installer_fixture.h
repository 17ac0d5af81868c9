// Shared helpers of the installer's tests: temporary folders, files, and archive contents.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace installer_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path path;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

struct StoredEntry {
    std::string content;
    unsigned mode = 0; // Unix permission bits, 0 when the archive stores none
};

// Every entry of a zip archive, read with libzip.
std::map<std::string, StoredEntry> read_archive(const std::filesystem::path& archive_path);

} // namespace installer_test
