#include "planner/planner_state.h"

namespace planner {

PlannerState start_planner(GeoPosition home) {
    PlannerState state;
    state.table = load_constant_table();
    state.chosen_home = home;
    set_home_position(state);
    return state;
}

void set_home_position(PlannerState& state) {
    state.home = state.chosen_home;
}

bool prints_on_paper(const PlannerState& state) {
    return state.output_choice == "P";
}

} // namespace planner
