// The DOS file system as the programs see it: fixed paths such as c:\noctilv8\nv8.CFG mapped
// onto a host folder, text files in code page 437 with CR LF, and failures reported with the
// DOS error number. Files rewritten whole are replaced atomically.
#pragma once

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// DOS run-time error numbers used in reports.
enum DosErrorCode : int {
    dos_file_not_found = 2,
    dos_path_not_found = 3,
    dos_access_denied = 5,
    dos_disk_read_error = 100,
    dos_disk_write_error = 101,
    dos_invalid_numeric_format = 106,
};

// A failed file operation: the DOS error number, the host path and the system's reason.
struct DosError : std::runtime_error {
    DosError(int code, std::string host_path, std::string reason);
    int code;
    std::string host_path;
    std::string reason;
};

// The meaning of a DOS error number, for reports ("File not found", ...).
std::string_view dos_error_meaning(int code);

struct DriveMap {
    std::filesystem::path drive_c; // the host folder that stands for C:\ (default: home folder)
};

// Maps a DOS path ("c:\noctilv8\datas\sta\05012003.sta", or one relative to the current
// directory) to a host path; each component is matched case-insensitively against what exists.
std::filesystem::path map_dos_path(const DriveMap& drives, std::string_view dos_path);

bool dos_file_exists(const DriveMap& drives, std::string_view dos_path);

// A text file read as the station's text input reads it (whole file loaded at open).
struct TextReader {
    std::string host_path;
    std::string data;
    std::size_t pos = 0;
    int line_number = 1; // of the next character, for error reports
};

TextReader open_text_for_reading(const DriveMap& drives, std::string_view dos_path);
bool at_end_of_file(const TextReader& reader);
// Reads up to the line end (at most 255 characters kept) and moves to the next line;
// at the end of the file it reads an empty text.
std::string read_text_line(TextReader& reader);
// Skips blanks, tabs and line ends, reads a number and skips the rest of its line; 0 at the
// end of the file; text that is not a number throws DosError 106 naming the file and line.
long read_integer(TextReader& reader);
double read_real(TextReader& reader);

// A text file being written: created anew (replaced atomically at close) or appended to.
struct TextWriter {
    std::string host_path;
    std::string buffer;
    bool append = false;
};

TextWriter create_text(const DriveMap& drives, std::string_view dos_path);
TextWriter append_text(const DriveMap& drives, std::string_view dos_path); // file must exist
void write_text(TextWriter& writer, std::string_view cp437_text);
void write_line(TextWriter& writer, std::string_view cp437_text); // text then CR LF
void close_text(TextWriter& writer);

// A byte file kept open for appending single bytes (the hourly RAW recording).
struct ByteFile {
    std::FILE* file = nullptr;
    std::string host_path;
};

// Creates the file anew, or appends to it when keep_existing is set and it exists.
void open_byte_file(ByteFile& byte_file, const DriveMap& drives, std::string_view dos_path,
                    bool keep_existing);
bool byte_file_open(const ByteFile& byte_file);
void write_byte(ByteFile& byte_file, unsigned char value);
void close_byte_file(ByteFile& byte_file);

// Replaces a file's whole content atomically: temporary file in the same folder, flushed,
// renamed over the old one.
void replace_file(const std::filesystem::path& host_path, std::string_view content);

} // namespace host
