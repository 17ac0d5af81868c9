// Placeholder bodies until this concern is built; each throws when reached.
#include "host/clock.h"
#include <stdexcept>
namespace host {
DosDate get_date(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: get_date");
}
DosTime get_time(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: get_time");
}
std::int64_t monotonic_us(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: monotonic_us");
}
void wait_until_us(Platform& platform, std::int64_t monotonic_deadline_us) {
    (void)platform;
    (void)monotonic_deadline_us;
    throw std::logic_error("not built yet: wait_until_us");
}
} // namespace host
