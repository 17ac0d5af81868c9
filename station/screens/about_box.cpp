// Placeholder bodies until this concern is built; each throws when reached.
#include "station/screens/about_box.h"
#include <stdexcept>
namespace station {
void show_about(StationState& st, std::string_view language) {
    (void)st;
    (void)language;
    throw std::logic_error("not built yet: show_about");
}
} // namespace station
