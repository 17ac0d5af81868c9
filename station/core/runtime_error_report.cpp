// Placeholder bodies until this concern is built; each throws when reached.
#include "station/core/runtime_error_report.h"
#include <stdexcept>
namespace station {
int report_runtime_error(StationState& st, const host::DosError& error) {
    (void)st;
    (void)error;
    throw std::logic_error("not built yet: report_runtime_error");
}
} // namespace station
