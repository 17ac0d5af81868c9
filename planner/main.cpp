// MSPLAN, the meteor-scatter contact planner, on the text console.
#include "host/text_console.h"
#include "planner/dialogue.h"
#include "planner/planner_state.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* help_text =
    "Usage: msplan [OPTION]...\n"
    "Plans a meteor-scatter contact: path to the sked station and hourly radiant figures.\n"
    "  --printer COMMAND-OR-FILE  print spool for output choice P (default lpr; a path naming no "
    "program: a file)\n"
    "  --help                     show this help and exit\n"
    "  --version                  show the version and the built-in home position and exit\n";

void print_version() {
    std::printf("msplan %s\nhome position: longitude %.4f, latitude %.4f (degrees, east and "
                "north positive)\n",
                NOCTIL_VERSION, planner::built_in_home_longitude_deg,
                planner::built_in_home_latitude_deg);
}

} // namespace

int main(int argc, char** argv) {
    planner::PrinterSpool printer;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help") {
            std::fputs(help_text, stdout);
            return 0;
        }
        if (option == "--version") {
            print_version();
            return 0;
        }
        if (option == "--printer" && i + 1 < argc) {
            printer.destination = argv[++i];
        } else if (option.starts_with("--printer=")) {
            printer.destination = option.substr(std::strlen("--printer="));
        } else {
            std::fprintf(stderr, "msplan: unknown option or missing value: %s\n", argv[i]);
            std::fputs(help_text, stderr);
            return 2;
        }
    }

    host::TextConsole console;
    host::open_console(console);
    planner::PlannerScreen screen;
    screen.console = &console;
    planner::PlannerState state = planner::start_planner();
    const int status = planner::run_planner(state, screen, printer);
    host::close_console(console);
    return status;
}
