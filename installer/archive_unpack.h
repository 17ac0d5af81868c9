// Unpacking the distribution archive into the station folder, as pkunzip does with its
// overwrite option, refusing any entry that would be written outside the destination.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct UnpackResult {
    bool archive_read = false; // the archive could be opened and listed
    int files_written = 0;
    int entries_refused = 0; // names that would land outside the destination
    int entries_failed = 0;  // entries that could not be read or written
};

bool unpack_succeeded(const UnpackResult& result);

// The folder names and file name an entry name leads to inside the destination ('/' or '\'
// between them, "." and empty parts dropped); nothing when the name is absolute, names a
// drive or holds "..".
std::optional<std::vector<std::string>> entry_path_parts(std::string_view entry_name);

// Unpacks every entry of the archive into the existing folder `destination`, replacing
// files that exist (names matched without regard to letter case, as DOS does). Each refused
// or failed entry and an archive that cannot be read are reported on `messages`.
UnpackResult unpack_archive(const std::filesystem::path& archive_path,
                            const std::filesystem::path& destination, std::ostream& messages);

} // namespace installer
