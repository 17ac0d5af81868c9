// Placeholder bodies until this concern is built; each throws when reached.
#include "station/records/observer_form.h"
#include <stdexcept>
namespace station {
void run_observer_form(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: run_observer_form");
}
} // namespace station
