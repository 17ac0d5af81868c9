// Placeholder bodies until this concern is built; each throws when reached.
#include "host/dos_files.h"
#include <stdexcept>
namespace host {
std::string_view dos_error_meaning(int code) {
    (void)code;
    throw std::logic_error("not built yet: dos_error_meaning");
}
std::filesystem::path map_dos_path(const DriveMap& drives, std::string_view dos_path) {
    (void)drives;
    (void)dos_path;
    throw std::logic_error("not built yet: map_dos_path");
}
bool dos_file_exists(const DriveMap& drives, std::string_view dos_path) {
    (void)drives;
    (void)dos_path;
    throw std::logic_error("not built yet: dos_file_exists");
}
TextReader open_text_for_reading(const DriveMap& drives, std::string_view dos_path) {
    (void)drives;
    (void)dos_path;
    throw std::logic_error("not built yet: open_text_for_reading");
}
bool at_end_of_file(const TextReader& reader) {
    (void)reader;
    throw std::logic_error("not built yet: at_end_of_file");
}
std::string read_text_line(TextReader& reader) {
    (void)reader;
    throw std::logic_error("not built yet: read_text_line");
}
long read_integer(TextReader& reader) {
    (void)reader;
    throw std::logic_error("not built yet: read_integer");
}
double read_real(TextReader& reader) {
    (void)reader;
    throw std::logic_error("not built yet: read_real");
}
TextWriter create_text(const DriveMap& drives, std::string_view dos_path) {
    (void)drives;
    (void)dos_path;
    throw std::logic_error("not built yet: create_text");
}
TextWriter append_text(const DriveMap& drives, std::string_view dos_path) {
    (void)drives;
    (void)dos_path;
    throw std::logic_error("not built yet: append_text");
}
void write_text(TextWriter& writer, std::string_view cp437_text) {
    (void)writer;
    (void)cp437_text;
    throw std::logic_error("not built yet: write_text");
}
void write_line(TextWriter& writer, std::string_view cp437_text) {
    (void)writer;
    (void)cp437_text;
    throw std::logic_error("not built yet: write_line");
}
void close_text(TextWriter& writer) {
    (void)writer;
    throw std::logic_error("not built yet: close_text");
}
void open_byte_file(ByteFile& byte_file, const DriveMap& drives, std::string_view dos_path,
                    bool keep_existing) {
    (void)byte_file;
    (void)drives;
    (void)dos_path;
    (void)keep_existing;
    throw std::logic_error("not built yet: open_byte_file");
}
bool byte_file_open(const ByteFile& byte_file) {
    (void)byte_file;
    throw std::logic_error("not built yet: byte_file_open");
}
void write_byte(ByteFile& byte_file, unsigned char value) {
    (void)byte_file;
    (void)value;
    throw std::logic_error("not built yet: write_byte");
}
void close_byte_file(ByteFile& byte_file) {
    (void)byte_file;
    throw std::logic_error("not built yet: close_byte_file");
}
void replace_file(const std::filesystem::path& host_path, std::string_view content) {
    (void)host_path;
    (void)content;
    throw std::logic_error("not built yet: replace_file");
}
} // namespace host
namespace host {
DosError::DosError(int code_, std::string host_path_, std::string reason_)
    : std::runtime_error(reason_), code(code_), host_path(std::move(host_path_)),
      reason(std::move(reason_)) {}
} // namespace host
