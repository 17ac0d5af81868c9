// Unpacking the distribution archive into the station folder, as pkunzip does with its
// overwrite option, refusing any entry that would be written outside the destination and any
// archive that would unpack to more than the destination can or should hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// The most an archive may unpack to, all its files together, and the deepest an entry may
// lie below the destination: far beyond the distribution archive, short of what fills a disk
// or a file system's name limits.
inline constexpr std::uint64_t largest_unpacked_bytes = 256ull << 20;
inline constexpr std::size_t deepest_folders = 32;

struct UnpackResult {
    bool archive_read = false;    // the archive could be opened and listed
    bool archive_refused = false; // it was read, and nothing of it was unpacked
    int files_written = 0;
    int entries_refused = 0; // names that would land outside the destination or too deep
    int entries_failed = 0;  // entries that could not be read or written
};

bool unpack_succeeded(const UnpackResult& result);

// The folder names and file name an entry name leads to inside the destination ('/' or '\'
// between them, "." and empty parts dropped); nothing when the name is absolute, names a
// drive or holds "..".
std::optional<std::vector<std::string>> entry_path_parts(std::string_view entry_name);

// An entry as the archive's directory lists it.
struct ListedEntry {
    std::string name;
    std::optional<std::uint64_t> declared_size; // the unpacked size it declares, when known
};

struct PlannedEntry {
    std::string name;
    std::vector<std::string> parts; // below the destination
    bool is_folder = false;
    std::uint64_t declared_size = 0;
    std::string refusal; // why it is not unpacked; empty when it is
};

// What unpacking would do, decided from the directory alone before anything is written.
struct UnpackPlan {
    std::string refusal; // why nothing of the archive is unpacked; empty when the entries decide
    std::vector<PlannedEntry> entries; // in the archive's order
    std::uint64_t declared_bytes = 0;  // of the files to unpack
};

// Refuses, entry by entry, names that would land outside the destination or lie deeper than
// `deepest_folders`; and the whole archive when two entries name one file (names matched
// without regard to letter case) or its files together declare more than
// `largest_unpacked_bytes` or than `free_bytes`.
UnpackPlan plan_unpack(const std::vector<ListedEntry>& listing, std::uint64_t free_bytes);

// The plan for an archive held in memory; an archive that cannot be read is refused whole.
UnpackPlan plan_archive(std::string_view archive_bytes, std::uint64_t free_bytes);

// Unpacks every entry of the archive into the existing folder `destination`, replacing
// files that exist (names matched without regard to letter case, as DOS does). Each refused
// or failed entry, and an archive that cannot be read or is refused, is reported on
// `messages`. No entry is written past its declared size; a failed entry leaves neither a
// part of its file nor the folders made for it.
UnpackResult unpack_archive(const std::filesystem::path& archive_path,
                            const std::filesystem::path& destination, std::ostream& messages);

} // namespace installer
