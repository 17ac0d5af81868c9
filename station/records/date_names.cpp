// Placeholder bodies until this concern is built; each throws when reached.
#include "station/records/date_names.h"
#include <stdexcept>
namespace station {
void compute_date_names(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: compute_date_names");
}
} // namespace station
