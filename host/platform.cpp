// Placeholder bodies until this concern is built; each throws when reached.
#include "host/platform.h"
#include <stdexcept>
namespace host {
std::string open_platform(Platform& platform, const HostOptions& options) {
    (void)platform;
    (void)options;
    throw std::logic_error("not built yet: open_platform");
}
void close_platform(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: close_platform");
}
bool quit_requested(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: quit_requested");
}
} // namespace host
