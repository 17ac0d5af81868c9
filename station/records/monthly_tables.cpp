// Placeholder bodies until this concern is built; each throws when reached.
#include "station/records/monthly_tables.h"
#include <stdexcept>
namespace station {
void write_rmob_table(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: write_rmob_table");
}
void write_flux_table(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: write_flux_table");
}
void write_rlen_table(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: write_rlen_table");
}
} // namespace station
