// Placeholder bodies until this concern is built; each throws when reached.
#include "station/records/observer_profile.h"
#include <stdexcept>
namespace station {
void write_observer_profile(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: write_observer_profile");
}
void read_observer_profile(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: read_observer_profile");
}
void read_observer_name(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: read_observer_name");
}
} // namespace station
