// The planner's main routine: the frame and title, the questions of one pass, the results,
// and again, until the operator quits, the input ends or a failure stops the program.
#pragma once

#include "planner/planner_screen.h"
#include "planner/planner_state.h"
#include "planner/print_spool.h"

namespace planner {

// The exit status: 0 after "Q" or at the end of input, 1 after a failure's message.
int run_planner(PlannerState& state, PlannerScreen& screen, PrinterSpool& printer);

} // namespace planner
