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

void fit_to_terminal(PlannerScreen& screen) {
    if (screen.console == nullptr) {
        return;
    }
    // Keys typed ahead into a pipe are answers, not page turns: page only where the keys
    // come from the terminal too.
    const int rows = screen.console->terminal ? host::terminal_rows(*screen.console) : 0;
    screen.page_rows = rows > 0 && rows < screen_rows ? rows : 0;
}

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
    screen.page_lines += static_cast<int>(line_ends);
    if (screen.console != nullptr) {
        emit(screen, wrapped);
    }
}

std::optional<std::string> read_console_answer(host::TextConsole& console) {
    constexpr std::size_t longest_answer = 255;
    constexpr int backspace = 8;
    constexpr int tab = 9;
    constexpr int enter = 13;
    constexpr int end_of_transmission = 4; // Ctrl+D
    std::string line;
    bool echo_keys = false;
    for (;;) {
        const std::optional<int> key = host::read_console_key(console);
        // Set once the first key is read: a terminal in raw mode leaves the echo to us.
        echo_keys = console.raw_mode;
        if (!key) {
            if (line.empty()) {
                return std::nullopt;
            }
            break;
        }
        if (*key == enter) {
            break;
        }
        if (*key == end_of_transmission && console.input_terminal && line.empty()) {
            if (echo_keys) {
                host::write_text(console, "\n");
            }
            return std::nullopt;
        }
        if (*key == 0) {
            // An extended key's scan code is no editing key here. A lone NUL byte has none,
            // so the RETURN behind it still ends the line.
            if (host::read_console_key(console) == enter) {
                break;
            }
            continue;
        }
        if (*key == backspace) {
            if (!line.empty()) {
                line.pop_back();
                if (echo_keys) {
                    host::write_text(console, "\b \b");
                }
            }
            continue;
        }
        if ((*key < 32 && *key != tab) || line.size() >= longest_answer) {
            continue;
        }
        line += static_cast<char>(*key);
        if (echo_keys) {
            host::write_text(console, std::string(1, static_cast<char>(*key)));
        }
    }
    if (echo_keys) {
        host::write_text(console, "\n");
    } else if (!console.input_terminal) {
        host::write_line(console, line); // a piped line is shown whole, as the screen would
    }
    return line;
}

std::optional<std::string> read_answer_line(PlannerScreen& screen) {
    std::optional<std::string> line;
    if (screen.console != nullptr) {
        line = read_console_answer(*screen.console);
    } else {
        if (screen.next_answer < screen.answers.size()) {
            line = screen.answers[screen.next_answer++];
        }
        if (line) {
            emit(screen, shown_answer(*line));
            emit(screen, "\n");
        }
    }
    if (line) {
        screen.column = 1;
        screen.row = std::min(screen_rows, screen.row + 1);
        ++screen.page_lines;
    }
    return line;
}

void start_page(PlannerScreen& screen) {
    screen.page_lines = 0;
}

bool page_full(const PlannerScreen& screen) {
    return screen.page_rows > 0 && screen.page_lines >= screen.page_rows - 1;
}

void wait_for_next_page(PlannerScreen& screen) {
    constexpr std::string_view prompt = "--More--";
    emit(screen, prompt);
    if (screen.console != nullptr) {
        const std::optional<int> key = host::read_console_key(*screen.console);
        if (!key) {
            throw EndOfInput{};
        }
        if (*key == 0) {
            host::read_console_key(*screen.console); // an extended key's scan code
        }
    } else {
        if (screen.next_answer >= screen.answers.size()) {
            throw EndOfInput{};
        }
        ++screen.next_answer;
    }
    // Blanks over the prompt; the page goes on from the start of its line.
    emit(screen, "\r" + std::string(prompt.size(), ' ') + "\r");
    screen.column = 1;
    start_page(screen);
}

} // namespace planner
