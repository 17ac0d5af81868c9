// How favourable the radiant's position is, hour by hour, for a meteor-scatter path: along the
// four fixed orientations and along the path to the sked station.
#pragma once

#include "planner/planner_state.h"

namespace planner {

struct HomeRadiant {
    RadiantPosition position;
    float elevation_factor = 0.0f; // sin el x cos el: 0.5 at 45 degrees, negative below
};

HomeRadiant radiant_at_home(const PlannerState& state, float hour_ut);

// Efficiency along a path orientation (radians) for a radiant at azimuth azimuth_rad.
float efficiency(float elevation_factor, float orientation_rad, float azimuth_rad);

// Efficiency figure j = 1..4 along the fixed orientations, 5 along the path, which looks at the
// radiant from the path's mid-point.
float efficiency_figure(const PlannerState& state, const HomeRadiant& home, float hour_ut,
                        int figure);

// What the table shows of a figure: floor(200 E + 0.5), -100 to 100.
float shown_efficiency(float figure);

// Whole degrees of an angle in radians, as the table shows it.
float shown_degrees(float angle_rad);

} // namespace planner
