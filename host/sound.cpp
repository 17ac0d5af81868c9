// Placeholder bodies until this concern is built; each throws when reached.
#include "host/sound.h"
#include <stdexcept>
namespace host {
void sound(Platform& platform, int frequency_hz) {
    (void)platform;
    (void)frequency_hz;
    throw std::logic_error("not built yet: sound");
}
void no_sound(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: no_sound");
}
void delay_ms(Platform& platform, int milliseconds) {
    (void)platform;
    (void)milliseconds;
    throw std::logic_error("not built yet: delay_ms");
}
} // namespace host
