// Placeholder bodies until this concern is built; each throws when reached.
#include "station/acquisition/echo_detection.h"
#include <stdexcept>
namespace station {
int process_window(StationState& st, int level) {
    (void)st;
    (void)level;
    throw std::logic_error("not built yet: process_window");
}
void update_running_baseline(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: update_running_baseline");
}
void update_sweep_baseline(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: update_sweep_baseline");
}
void end_of_sweep(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: end_of_sweep");
}
void hour_change(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: hour_change");
}
} // namespace station
