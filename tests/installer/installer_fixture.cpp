#include "tests/installer/installer_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <zip.h>

namespace installer_test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "noctil-installer-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // Tests take write permission away from folders; give it back so they can be removed.
    for (auto it = fs::recursive_directory_iterator(path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path, error);
}

std::string read_file(const fs::path& path) {
    std::ifstream input(path, std::ios::binary);
    std::ostringstream content;
    content << input.rdbuf();
    return content.str();
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output << content;
}

std::map<std::string, StoredEntry> read_archive(const fs::path& archive_path) {
    std::map<std::string, StoredEntry> entries;
    zip_t* archive = zip_open(archive_path.c_str(), ZIP_RDONLY, nullptr);
    if (archive == nullptr) {
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        StoredEntry entry;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            entry.mode = (attributes >> 16) & 0777u;
        }
        if (zip_file_t* file = zip_fopen_index(archive, index, 0); file != nullptr) {
            char buffer[4096];
            zip_int64_t count = 0;
            while ((count = zip_fread(file, buffer, sizeof buffer)) > 0) {
                entry.content.append(buffer, static_cast<std::size_t>(count));
            }
            zip_fclose(file);
        }
        entries[zip_get_name(archive, index, 0)] = entry;
    }
    zip_discard(archive);
    return entries;
}

} // namespace installer_test
