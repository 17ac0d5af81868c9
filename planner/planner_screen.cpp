#include "planner/planner_screen.h"

#include "planner/number_printing.h"

#include <algorithm>

namespace planner {

namespace {

void emit(PlannerScreen& screen, std::string_view text) {
    if (screen.console == nullptr) {
        screen.transcript += text;
        return;
    }
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', start)) {
        host::write_line(*screen.console, text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) {
        host::write_text(*screen.console, text.substr(start));
    }
}

// Control characters typed into an answer are not shown again, as the console does not show
// them either.
std::string shown_answer(std::string_view answer) {
    std::string shown;
    for (const char c : answer) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127) {
            shown += c;
        }
    }
    return shown;
}

} // namespace

void clear_screen(PlannerScreen& screen) {
    if (screen.console != nullptr) {
        host::clr_scr(*screen.console);
    }
    screen.column = 1;
    screen.row = 1;
}

void move_cursor(PlannerScreen& screen, int column, int row) {
    if (screen.console != nullptr) {
        host::goto_xy(*screen.console, column, row);
        screen.column = column;
        screen.row = row;
        return;
    }
    std::string steps;
    if (row > screen.row) {
        steps.assign(static_cast<std::size_t>(row - screen.row), '\n');
        screen.column = 1;
    } else if (column < screen.column || row < screen.row) {
        steps = "\n";
        screen.column = 1;
    }
    steps.append(static_cast<std::size_t>(column - screen.column), ' ');
    screen_write(screen, steps);
}

void screen_write(PlannerScreen& screen, std::string_view text) {
    std::string wrapped;
    std::string& out = screen.console == nullptr ? screen.transcript : wrapped;
    const std::size_t start = out.size();
    append_wrapped(screen.column, text, "\n", out);
    const auto line_ends =
        std::count(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\n');
    screen.row = std::min(screen_rows, screen.row + static_cast<int>(line_ends));
    if (screen.console != nullptr) {
        emit(screen, wrapped);
    }
}

std::optional<std::string> read_answer_line(PlannerScreen& screen) {
    std::optional<std::string> line;
    if (screen.console == nullptr) {
        if (screen.next_answer < screen.answers.size()) {
            line = screen.answers[screen.next_answer++];
        }
    } else {
        line = host::read_console_line(*screen.console);
    }
    if (!line) {
        return line;
    }
    if (screen.echo_answers) {
        emit(screen, shown_answer(*line));
        emit(screen, "\n");
    }
    screen.column = 1;
    screen.row = std::min(screen_rows, screen.row + 1);
    return line;
}

} // namespace planner
