// One whole planner pass: locator decoding, path geometry, the calendar and the 25 hourly rows
// formatted for the screen and the printer. Goal: 50 us or less.
#include "planner/locator_decoding.h"
#include "planner/results_output.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PlannerWholePass(benchmark::State& run) {
    planner::PlannerState state = planner::start_planner();
    state.shower_name = "GEMINIDS";
    state.output_choice = "P";
    state.day = 14;
    state.month = 12;
    state.year = 1998;
    state.right_ascension_deg = 112;
    state.declination_deg = 33;
    state.sky.right_ascension_deg = 112;
    state.sky.declination_rad = 33 * planner::radians_per_degree;
    state.locator = "KO10AA";
    planner::PlannerScreen screen;
    planner::PrinterSpool printer;
    printer.in_memory = true;
    for (auto _ : run) {
        screen.transcript.clear();
        printer.printed.clear();
        state.sked = planner::decode_maidenhead(state.locator);
        planner::write_results(state, screen, &printer);
        benchmark::DoNotOptimize(screen.transcript.data());
        benchmark::DoNotOptimize(printer.printed.data());
    }
}
BENCHMARK(BM_PlannerWholePass)->Unit(benchmark::kMicrosecond);

} // namespace
