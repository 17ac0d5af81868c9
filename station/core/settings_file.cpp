// Placeholder bodies until this concern is built; each throws when reached.
#include "station/core/settings_file.h"
#include <stdexcept>
namespace station {
void load_settings(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: load_settings");
}
void save_settings(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: save_settings");
}
void write_settings_line(StationState& st, std::string_view line) {
    (void)st;
    (void)line;
    throw std::logic_error("not built yet: write_settings_line");
}
void truncate_settings(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: truncate_settings");
}
} // namespace station
