// Placeholder bodies until this concern is built; each throws when reached.
#include "host/cp437.h"
#include <stdexcept>
namespace host {
int cp437_from_unicode(char32_t code_point) {
    (void)code_point;
    throw std::logic_error("not built yet: cp437_from_unicode");
}
char32_t unicode_from_cp437(unsigned char byte) {
    (void)byte;
    throw std::logic_error("not built yet: unicode_from_cp437");
}
std::string cp437(std::string_view utf8) {
    (void)utf8;
    throw std::logic_error("not built yet: cp437");
}
std::string utf8_from_cp437(std::string_view cp437_text) {
    (void)cp437_text;
    throw std::logic_error("not built yet: utf8_from_cp437");
}
} // namespace host
