// Placeholder bodies until this concern is built; each throws when reached.
#include "station/screens/language_screen.h"
#include <stdexcept>
namespace station {
void choose_language(StationState& st) {
    (void)st;
    throw std::logic_error("not built yet: choose_language");
}
} // namespace station
