// Placeholder bodies until this concern is built; each throws when reached.
#include "station/acquisition/raw_recording.h"
#include <stdexcept>
namespace station {
void open_raw_files(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: open_raw_files");
}
void close_raw_file(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: close_raw_file");
}
void write_raw_byte(StationState& st, int level) {
    (void)st;
    (void)level;
    throw std::logic_error("not built yet: write_raw_byte");
}
void write_ndx_line(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: write_ndx_line");
}
void advance_raw_offsets(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: advance_raw_offsets");
}
void toggle_recording(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: toggle_recording");
}
} // namespace station
