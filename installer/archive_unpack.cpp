#include "installer/archive_unpack.h"

#include "installer/dos_names.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <zip.h>

namespace installer {

namespace fs = std::filesystem;

namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

bool inside(const fs::path& folder, const fs::path& path) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Permission bits stored by a Unix zip tool; other archives give plain readable files.
unsigned entry_mode(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        const unsigned mode = (attributes >> 16) & 0777u;
        if (mode != 0) {
            return mode | 0600u;
        }
    }
    return 0644u;
}

// Copies the entry into a temporary file beside `target` and renames it over the target, so
// a replaced file is never left half written and a symbolic link is replaced, not followed.
std::string write_entry(zip_t* archive, zip_uint64_t index, const fs::path& target, unsigned mode) {
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (entry == nullptr) {
        return zip_strerror(archive);
    }
    std::string temporary = (target.parent_path() / ".unpack-XXXXXX").string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        const std::string reason = std::strerror(errno);
        zip_fclose(entry);
        return reason;
    }
    std::string problem;
    std::array<char, 65536> buffer{};
    for (;;) {
        const zip_int64_t count = zip_fread(entry, buffer.data(), buffer.size());
        if (count < 0) {
            problem = zip_file_strerror(entry);
            break;
        }
        if (count == 0) {
            break;
        }
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(count) && problem.empty()) {
            const ssize_t written =
                ::write(fd, buffer.data() + done, static_cast<std::size_t>(count) - done);
            if (written < 0 && errno != EINTR) {
                problem = std::strerror(errno);
            } else if (written > 0) {
                done += static_cast<std::size_t>(written);
            }
        }
        if (!problem.empty()) {
            break;
        }
    }
    zip_fclose(entry);
    if (problem.empty() && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) {
        problem = std::strerror(errno);
    }
    if (::close(fd) != 0 && problem.empty()) {
        problem = std::strerror(errno);
    }
    if (problem.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) {
        problem = std::strerror(errno);
    }
    if (!problem.empty()) {
        ::unlink(temporary.c_str());
    }
    return problem;
}

// Finds or creates each folder of `parts` below `folder`; the problem when one cannot be
// made or leads outside `root`.
std::string enter_folders(const fs::path& root, fs::path& folder,
                          const std::vector<std::string>& parts, std::size_t count, bool& outside) {
    for (std::size_t i = 0; i < count; ++i) {
        fs::path next = folder / existing_name_in(folder, parts[i]);
        std::error_code error;
        if (!fs::exists(next, error)) {
            fs::create_directory(next, error);
            if (error) {
                return error.message();
            }
        }
        next = fs::canonical(next, error);
        if (error) {
            return error.message();
        }
        if (!inside(root, next)) {
            outside = true;
            return "it would land outside the destination";
        }
        if (!fs::is_directory(next, error)) {
            return "a file of that name is in the way";
        }
        folder = next;
    }
    return {};
}

} // namespace

bool unpack_succeeded(const UnpackResult& result) {
    return result.archive_read && result.entries_refused == 0 && result.entries_failed == 0;
}

std::optional<std::vector<std::string>> entry_path_parts(std::string_view entry_name) {
    std::string name(entry_name);
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    const bool names_drive =
        name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
    if (name.empty() || name.front() == '/' || names_drive) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

UnpackResult unpack_archive(const fs::path& archive_path, const fs::path& destination,
                            std::ostream& messages) {
    UnpackResult result;
    std::error_code error;
    const fs::path root = fs::canonical(destination, error);
    if (error || !fs::is_directory(root, error)) {
        messages << "cannot unpack into " << destination.string()
                 << ": the folder does not exist\n";
        return result;
    }
    int open_error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(archive_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &open_error));
    if (!archive) {
        zip_error_t zip_error;
        zip_error_init_with_code(&zip_error, open_error);
        messages << "cannot read archive " << archive_path.string() << ": "
                 << zip_error_strerror(&zip_error) << "\n";
        zip_error_fini(&zip_error);
        return result;
    }
    result.archive_read = true;
    const zip_int64_t entry_count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < entry_count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw_name = zip_get_name(archive.get(), index, 0);
        const std::string name = raw_name != nullptr ? raw_name : "";
        const std::optional<std::vector<std::string>> parts = entry_path_parts(name);
        if (!parts) {
            messages << "refused " << name << ": it would land outside the destination\n";
            ++result.entries_refused;
            continue;
        }
        const bool is_folder = name.ends_with('/') || name.ends_with('\\');
        const std::size_t folder_count = is_folder ? parts->size() : parts->size() - 1;
        if (!is_folder && parts->empty()) {
            messages << "refused " << name << ": it names no file\n";
            ++result.entries_refused;
            continue;
        }
        fs::path folder = root;
        bool outside = false;
        std::string problem = enter_folders(root, folder, *parts, folder_count, outside);
        if (problem.empty() && !is_folder) {
            const fs::path target = folder / existing_name_in(folder, parts->back());
            if (fs::is_directory(fs::symlink_status(target, error))) {
                problem = "a folder of that name is in the way";
            } else {
                problem =
                    write_entry(archive.get(), index, target, entry_mode(archive.get(), index));
            }
            if (problem.empty()) {
                ++result.files_written;
            }
        }
        if (!problem.empty()) {
            messages << (outside ? "refused " : "cannot unpack ") << name << ": " << problem
                     << "\n";
            ++(outside ? result.entries_refused : result.entries_failed);
        }
    }
    return result;
}

} // namespace installer
