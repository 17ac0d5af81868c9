#include "installer/archive_write.h"

#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

namespace installer {

namespace {

[[noreturn]] void fail(const std::filesystem::path& archive_path, const std::string& reason) {
    throw std::runtime_error("cannot write " + archive_path.string() + ": " + reason);
}

} // namespace

void write_archive(const std::filesystem::path& archive_path,
                   const std::vector<ArchiveEntry>& entries) {
    int open_error = 0;
    zip_t* archive = zip_open(archive_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &open_error);
    if (archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, open_error);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail(archive_path, reason);
    }
    for (const ArchiveEntry& entry : entries) {
        // The buffers stay alive in `entries` until zip_close has written them.
        zip_source_t* source =
            zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        zip_int64_t index = -1;
        if (source != nullptr) {
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
            }
        }
        if (index < 0 || zip_file_set_external_attributes(
                             archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                             (S_IFREG | (entry.mode & 07777u)) << 16) < 0) {
            const std::string reason = zip_strerror(archive);
            zip_discard(archive);
            fail(archive_path, entry.name + ": " + reason);
        }
    }
    if (zip_close(archive) < 0) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        fail(archive_path, reason);
    }
}

} // namespace installer
