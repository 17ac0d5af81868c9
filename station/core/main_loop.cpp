// Placeholder bodies until this concern is built; each throws when reached.
#include "station/core/main_loop.h"
#include <stdexcept>
namespace station {
StationOutcome run_main_loop(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: run_main_loop");
}
} // namespace station
