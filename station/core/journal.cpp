#include "station/core/journal.h"

#include <cstdio>
#include <string>

namespace station {

void journal(std::string_view text) {
    // One write per line, so that lines of the station and of the host never interleave.
    const std::string line = "noctilv8: " + std::string(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace station
