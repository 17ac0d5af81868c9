// Placeholder bodies until this concern is built; each throws when reached.
#include "station/acquisition/calibration.h"
#include <stdexcept>
namespace station {
CalibrationResult calibrate_sampling(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: calibrate_sampling");
}
void measure_scan_time(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: measure_scan_time");
}
} // namespace station
