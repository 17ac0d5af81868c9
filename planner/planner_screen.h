// The planner's 80 x 25 text screen and keyboard: the text console (a placed cursor on a
// terminal, plain lines otherwise), or a record of the lines typed and the text shown.
#pragma once

#include "host/text_console.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace planner {

constexpr int screen_rows = 25;

struct PlannerScreen {
    host::TextConsole* console = nullptr; // none: answers come from `answers`, text goes to
                                          // `transcript`
    int column = 1;
    int row = 1;
    std::string transcript;
    std::vector<std::string> answers;
    std::size_t next_answer = 0;
};

void clear_screen(PlannerScreen& screen);
// In the record the text can only go forward: line ends and spaces take it there.
void move_cursor(PlannerScreen& screen, int column, int row);
// Code page 437 text, "\n" for a line end; a character that would pass column 80 goes to the
// next row.
void screen_write(PlannerScreen& screen, std::string_view text);
// One answer line, shown behind its prompt; afterwards the cursor stands at column 1 of the
// next row. Nothing at the end of input.
std::optional<std::string> read_answer_line(PlannerScreen& screen);

// One line from the console with backspace editing, ended by RETURN, at most 255 characters
// kept, other control characters dropped; nothing at the end of input, or for Ctrl+D at the
// start of a line typed on a terminal.
std::optional<std::string> read_console_answer(host::TextConsole& console);

} // namespace planner
