// Whole planner sessions: the input's lines are the operator's answers, the printer is kept in
// memory. Every session ends, at the end of the answers or with a failure's message.
#include "planner/dialogue.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    planner::PlannerScreen screen;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        screen.answers.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    planner::PlannerState state = planner::start_planner();
    planner::PrinterSpool printer;
    printer.in_memory = true;
    const int status = planner::run_planner(state, screen, printer);
    FUZZ_CHECK(status == 0 || status == 1);
    FUZZ_CHECK(screen.next_answer <= screen.answers.size());
    return 0;
}
