// Placeholder bodies until this concern is built; each throws when reached.
#include "station/core/startup.h"
#include <stdexcept>
namespace station {
int run_station(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: run_station");
}
StationOutcome start_observing(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: start_observing");
}
void init_acquisition(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: init_acquisition");
}
void reset_restart(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: reset_restart");
}
void shutdown_station(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: shutdown_station");
}
} // namespace station
