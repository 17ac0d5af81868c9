// The results of one pass: the printer's title block, the path line, the column header and
// the 25 hourly rows, on the screen and, with output choice "P", on the printer.
#pragma once

#include "planner/planner_screen.h"
#include "planner/planner_state.h"
#include "planner/print_spool.h"

namespace planner {

// Path geometry, the lines up to the column header, the calendar, then the rows for hours 0
// to 24; the printer (none for screen only) ends its job after the last row.
void write_results(PlannerState& state, PlannerScreen& screen, PrinterSpool* printer);

} // namespace planner
