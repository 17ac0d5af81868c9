// Placeholder bodies until this concern is built; each throws when reached.
#include "host/display.h"
#include <stdexcept>
namespace host {
std::string open_display(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: open_display");
}
void close_display(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: close_display");
}
void pump_display_events(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: pump_display_events");
}
std::string write_screenshot_png(const Screen& screen, const std::string& path) {
    (void)screen;
    (void)path;
    throw std::logic_error("not built yet: write_screenshot_png");
}
} // namespace host
namespace host {
struct SdlWindow {};
Display::Display() = default;
Display::~Display() = default;
Display::Display(Display&&) noexcept = default;
Display& Display::operator=(Display&&) noexcept = default;
} // namespace host
