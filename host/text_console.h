// The 80 x 25 text console: ANSI colours and raw keys on a terminal, plain text and bytes
// from standard input otherwise, so other programs can drive and read it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct TextConsole {
    bool terminal = false; // standard output and input are a terminal
    bool raw_mode = false;
    std::FILE* out = stdout;
    std::FILE* in = stdin;
    int foreground = 7;
    int background = 0;
};

void open_console(TextConsole& console);
void close_console(TextConsole& console); // restores the terminal
void clr_scr(TextConsole& console);
void goto_xy(TextConsole& console, int column, int row); // counted from 1
void text_color(TextConsole& console, int color);
void text_background(TextConsole& console, int color);
void write_text(TextConsole& console, std::string_view cp437_text);
void write_line(TextConsole& console, std::string_view cp437_text);
// One key code (CR or LF gives 13, ESC 27); nothing at the end of input.
std::optional<int> read_console_key(TextConsole& console);
// One line with backspace editing, ended by RETURN; nothing at the end of input.
std::optional<std::string> read_console_line(TextConsole& console);

} // namespace host
