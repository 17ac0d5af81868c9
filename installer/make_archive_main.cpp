// noctil-make-archive: the build-time tool that writes the distribution archive.
// Usage: noctil-make-archive ARCHIVE NAME=FILE...; each file is stored under NAME with its
// permission bits, so the station program stays executable once unpacked.
#include "installer/archive_write.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: noctil-make-archive ARCHIVE NAME=FILE...\n";
        return 2;
    }
    try {
        std::vector<installer::ArchiveEntry> entries;
        for (int i = 2; i < argc; ++i) {
            const std::string argument = argv[i];
            const std::size_t equals = argument.find('=');
            if (equals == std::string::npos || equals == 0) {
                std::cerr << "noctil-make-archive: expected NAME=FILE, got " << argument << "\n";
                return 2;
            }
            const std::string file = argument.substr(equals + 1);
            std::ifstream input(file, std::ios::binary);
            struct stat file_status {};
            if (!input || ::stat(file.c_str(), &file_status) != 0) {
                std::cerr << "noctil-make-archive: cannot read " << file << "\n";
                return 1;
            }
            std::ostringstream content;
            content << input.rdbuf();
            entries.push_back({argument.substr(0, equals), content.str(),
                               static_cast<unsigned>(file_status.st_mode) & 0777u});
        }
        installer::write_archive(argv[1], entries);
    } catch (const std::exception& error) {
        std::cerr << "noctil-make-archive: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
