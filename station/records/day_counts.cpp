// Placeholder bodies until this concern is built; each throws when reached.
#include "station/records/day_counts.h"
#include <stdexcept>
namespace station {
void write_day_counts(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: write_day_counts");
}
void draw_hour_chart(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: draw_hour_chart");
}
void load_hour_chart(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: load_hour_chart");
}
void create_day_count_file(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: create_day_count_file");
}
void reset_day_count_file(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: reset_day_count_file");
}
} // namespace station
