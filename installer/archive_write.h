// Writing zip archives: the distribution archive at build time, and archives for tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace installer {

struct ArchiveEntry {
    std::string name;     // the name stored in the archive, '/' between folders
    std::string content;  // the file's bytes
    unsigned mode = 0644; // permission bits stored as Unix attributes
};

// Creates (or replaces) the archive with the entries in order; throws std::runtime_error
// naming the archive and the reason when it cannot be written.
void write_archive(const std::filesystem::path& archive_path,
                   const std::vector<ArchiveEntry>& entries);

} // namespace installer
