// Everything the planner holds: the constant table, the home position, the answers of the
// current pass and what is derived from them.
#pragma once

#include "planner/calendar.h"
#include "planner/constant_table.h"
#include "planner/locator_decoding.h"
#include "planner/path_geometry.h"
#include "planner/radiant_position.h"

#include <string>

namespace planner {

// The home station, built in at compile time, in degrees.
constexpr double built_in_home_longitude_deg = NOCTIL_HOME_LONGITUDE;
constexpr double built_in_home_latitude_deg = NOCTIL_HOME_LATITUDE;

struct PlannerState {
    ConstantTable table;
    GeoPosition home;

    std::string shower_name;
    std::string output_choice; // "P" adds the printer
    float day = 0.0f;
    float month = 0.0f;
    float year = 0.0f;
    float right_ascension_deg = 0.0f;
    float declination_deg = 0.0f; // as typed, for printing
    std::string locator;

    GeoPosition sked;
    PathGeometry path;
    RadiantSky sky;
};

// The state at program start: the table loaded and the built-in home position set.
PlannerState start_planner();

void set_home_position(PlannerState& state);

bool prints_on_paper(const PlannerState& state);

} // namespace planner
