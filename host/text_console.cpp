// Placeholder bodies until this concern is built; each throws when reached.
#include "host/text_console.h"
#include <stdexcept>
namespace host {
void open_console(TextConsole& console) {
    (void)console;
    throw std::logic_error("not built yet: open_console");
}
void close_console(TextConsole& console) {
    (void)console;
    throw std::logic_error("not built yet: close_console");
}
void clr_scr(TextConsole& console) {
    (void)console;
    throw std::logic_error("not built yet: clr_scr");
}
void goto_xy(TextConsole& console, int column, int row) {
    (void)console;
    (void)column;
    (void)row;
    throw std::logic_error("not built yet: goto_xy");
}
void text_color(TextConsole& console, int color) {
    (void)console;
    (void)color;
    throw std::logic_error("not built yet: text_color");
}
void text_background(TextConsole& console, int color) {
    (void)console;
    (void)color;
    throw std::logic_error("not built yet: text_background");
}
void write_text(TextConsole& console, std::string_view cp437_text) {
    (void)console;
    (void)cp437_text;
    throw std::logic_error("not built yet: write_text");
}
void write_line(TextConsole& console, std::string_view cp437_text) {
    (void)console;
    (void)cp437_text;
    throw std::logic_error("not built yet: write_line");
}
std::optional<int> read_console_key(TextConsole& console) {
    (void)console;
    throw std::logic_error("not built yet: read_console_key");
}
std::optional<std::string> read_console_line(TextConsole& console) {
    (void)console;
    throw std::logic_error("not built yet: read_console_line");
}
} // namespace host
