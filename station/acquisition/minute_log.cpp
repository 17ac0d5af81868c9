// Placeholder bodies until this concern is built; each throws when reached.
#include "station/acquisition/minute_log.h"
#include <stdexcept>
namespace station {
void write_restart_marker(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: write_restart_marker");
}
void append_minute_line(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: append_minute_line");
}
void flush_minute_lines(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: flush_minute_lines");
}
} // namespace station
