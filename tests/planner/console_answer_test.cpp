// Answer lines read from the console: from a pipe or file, and typed on a terminal.
#include "planner/planner_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

struct Case {
    std::string typed;
    std::vector<const char*> answers; // nullptr: the end of input
};

TEST(ConsoleAnswer, LinesFromAFile) {
    const Case cases[] = {
        {"GEM\nKO10AA\r\n", {"GEM", "KO10AA", nullptr}},
        {"AB\bC\n\x04Q\n", {"AC", "Q", nullptr}}, // Ctrl+D in a file is no end of input
        {"\x1b[2J\x01x\tz\n", {"[2Jx\tz", nullptr}},
        {"last line without its end", {"last line without its end", nullptr}},
        {std::string("A\0HB\0\nC\n", 8), {"AB", "C", nullptr}}, // 0 H: the Up key
    };
    for (const Case& c : cases) {
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        std::fwrite(c.typed.data(), 1, c.typed.size(), in);
        std::rewind(in);
        host::TextConsole console;
        console.in = in;
        console.out = out;
        host::open_console(console);
        for (const char* expected : c.answers) {
            const std::optional<std::string> answer = planner::read_console_answer(console);
            if (expected == nullptr) {
                EXPECT_FALSE(answer.has_value()) << "case=" << c.typed.substr(0, 20);
            } else {
                EXPECT_EQ(answer, std::optional<std::string>(expected))
                    << "case=" << c.typed.substr(0, 20);
            }
        }
        std::fclose(in);
        std::fclose(out);
    }
}

TEST(ConsoleAnswer, LongLinesKeepTheirFirst255Characters) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::fputs((std::string(10000, 'x') + "\nnext\n").c_str(), in);
    std::rewind(in);
    host::TextConsole console;
    console.in = in;
    console.out = out;
    host::open_console(console);
    EXPECT_EQ(planner::read_console_answer(console), std::string(255, 'x'));
    EXPECT_EQ(planner::read_console_answer(console), std::string("next"));
    std::fclose(in);
    std::fclose(out);
}

TEST(ConsoleAnswer, CtrlDOnATerminalEndsTheInput) {
    int master = -1;
    int slave = -1;
    // The keys must reach the console as typed, not through the terminal's own line editing.
    termios raw{};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &slave, nullptr, &raw, nullptr), 0);
    host::TextConsole console;
    console.in = fdopen(slave, "r");
    console.out = fdopen(dup(slave), "w");
    host::open_console(console);
    ASSERT_TRUE(console.terminal);
    const std::string typed = "AB\x7f"
                              "C\rZ\x04\r\x04";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    EXPECT_EQ(planner::read_console_answer(console), std::string("AC"));
    EXPECT_EQ(planner::read_console_answer(console), std::string("Z"))
        << "Ctrl+D inside a line is no end of input";
    EXPECT_FALSE(planner::read_console_answer(console).has_value());
    host::close_console(console);
    // The terminal may hand the echo over in several pieces.
    std::string shown;
    for (pollfd ready{master, POLLIN, 0}; shown.size() < 10 && poll(&ready, 1, 1000) > 0;) {
        char piece[256];
        const ssize_t got = read(master, piece, sizeof piece);
        if (got <= 0) {
            break;
        }
        shown.append(piece, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(shown.substr(0, 10), "AB\b \bC\nZ\n\n") << "typed keys are shown as they come";
    std::fclose(console.in);
    std::fclose(console.out);
    close(master);
}

} // namespace
