#include "planner/planner_state.h"

namespace planner {

PlannerState start_planner() {
    PlannerState state;
    state.table = load_constant_table();
    set_home_position(state);
    return state;
}

void set_home_position(PlannerState& state) {
    state.home.longitude_deg = static_cast<float>(built_in_home_longitude_deg);
    state.home.latitude_rad = static_cast<float>(built_in_home_latitude_deg) * radians_per_degree;
}

bool prints_on_paper(const PlannerState& state) {
    return state.output_choice == "P";
}

} // namespace planner
