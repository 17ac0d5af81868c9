// Placeholder bodies until this concern is built; each throws when reached.
#include "station/records/report_block.h"
#include <stdexcept>
namespace station {
void write_observer_block(StationState& st, host::TextWriter& table) {
    (void)st;
    (void)table;
    throw std::logic_error("not built yet: write_observer_block");
}
} // namespace station
