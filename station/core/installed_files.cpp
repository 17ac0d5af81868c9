// Placeholder bodies until this concern is built; each throws when reached.
#include "station/core/installed_files.h"
#include <stdexcept>
namespace station {
void ensure_installed_files(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: ensure_installed_files");
}
} // namespace station
