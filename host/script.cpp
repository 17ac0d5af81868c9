// Placeholder bodies until this concern is built; each throws when reached.
#include "host/script.h"
#include <stdexcept>
namespace host {
std::string parse_script(const std::string& text, Script& script) {
    (void)text;
    (void)script;
    throw std::logic_error("not built yet: parse_script");
}
void run_script_step(Platform& platform) {
    (void)platform;
    throw std::logic_error("not built yet: run_script_step");
}
bool script_finished(const Script& script) {
    (void)script;
    throw std::logic_error("not built yet: script_finished");
}
} // namespace host
