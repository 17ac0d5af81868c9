#include "host/regular_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr int max_links_followed = 40;

std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISLNK(mode)) {
        return "a chain of more than 40 links";
    }
    return "something else";
}

std::string not_regular(mode_t mode) {
    return kind_of(mode) + ", not a regular file";
}

int open_flags(FileUse use) {
    switch (use) {
    case FileUse::read:
        return O_RDONLY;
    case FileUse::append:
        return O_WRONLY | O_APPEND;
    case FileUse::append_or_create:
        return O_WRONLY | O_APPEND | O_CREAT;
    case FileUse::rewrite:
        return O_WRONLY | O_CREAT;
    }
    return O_RDONLY;
}

bool may_create(FileUse use) {
    return use == FileUse::append_or_create || use == FileUse::rewrite;
}

void set_failure(OpenedFile& opened, int err) {
    opened.error = err;
    opened.reason = std::strerror(err);
}

void set_refusal(OpenedFile& opened, std::string reason) {
    opened.error = EACCES;
    opened.refused = true;
    opened.reason = std::move(reason);
}

} // namespace

fs::path follow_links(const fs::path& path) {
    fs::path current = path;
    for (int i = 0; i < max_links_followed; ++i) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            return current;
        }
        const fs::path link = fs::read_symlink(current, error);
        if (error) {
            return current;
        }
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return current;
}

std::string not_regular_reason(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return {};
    }
    const fs::path target = follow_links(path);
    if (::lstat(target.c_str(), &info) != 0) {
        return errno == ENOENT ? "a link to nothing (" + target.string() + ")" : std::string();
    }
    return S_ISREG(info.st_mode) ? std::string() : not_regular(info.st_mode);
}

OpenedFile open_regular_file(const fs::path& path, FileUse use) {
    OpenedFile opened;
    opened.target = follow_links(path);
    struct stat info {};
    if (::lstat(opened.target.c_str(), &info) != 0) {
        const int err = errno;
        if (err == ENOENT && opened.target != path) {
            // Creating through a link to nothing would make a file wherever the link points.
            set_refusal(opened, "a link to nothing (" + opened.target.string() + ")");
            return opened;
        }
        if (err != ENOENT || !may_create(use)) {
            set_failure(opened, err);
            return opened;
        }
    } else if (!S_ISREG(info.st_mode)) {
        set_refusal(opened, not_regular(info.st_mode));
        return opened;
    }
    // O_NONBLOCK and O_NOFOLLOW keep a pipe or a link put in its place meanwhile from
    // blocking or leading elsewhere; the descriptor's own type is checked below.
    const int fd = ::open(opened.target.c_str(),
                          open_flags(use) | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        set_failure(opened, errno);
        return opened;
    }
    if (::fstat(fd, &info) != 0) {
        set_failure(opened, errno);
        ::close(fd);
        return opened;
    }
    if (!S_ISREG(info.st_mode)) {
        set_refusal(opened, not_regular(info.st_mode));
        ::close(fd);
        return opened;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if ((flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) ||
        (use == FileUse::rewrite && ::ftruncate(fd, 0) != 0)) {
        set_failure(opened, errno);
        ::close(fd);
        return opened;
    }
    opened.fd = fd;
    return opened;
}

FileRead read_regular_file(const fs::path& path, std::size_t max_bytes, std::string& content) {
    FileRead result;
    static_cast<OpenedFile&>(result) = open_regular_file(path, FileUse::read);
    const int fd = result.fd;
    result.fd = -1;
    if (fd < 0) {
        return result;
    }
    const auto fail = [&](int err) {
        ::close(fd);
        result.error = err;
        result.too_large = err == EFBIG;
        result.reason = result.too_large ? "larger than " + std::to_string(max_bytes) + " bytes"
                                         : std::strerror(err);
        return result;
    };
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<std::uintmax_t>(info.st_size) > max_bytes) {
        return fail(EFBIG);
    }
    std::string data;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail(errno);
        }
        if (got == 0) {
            break;
        }
        data.append(chunk, static_cast<std::size_t>(got));
        // The file may have grown since it was looked at.
        if (data.size() > max_bytes) {
            return fail(EFBIG);
        }
    }
    ::close(fd);
    content = std::move(data);
    result.ok = true;
    return result;
}

} // namespace host
