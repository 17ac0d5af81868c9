// Where the shower's radiant stands in the sky for an observer at a given UT hour.
#pragma once

#include "planner/locator_decoding.h"

namespace planner {

// The radiant and the date it is looked at on.
struct RadiantSky {
    float day_of_year = 0.0f;
    float sidereal_base_h = 0.0f;
    float right_ascension_deg = 0.0f;
    float declination_rad = 0.0f;
};

struct RadiantPosition {
    float azimuth_rad = 0.0f; // from north through east
    float elevation_rad = 0.0f;
};

// Takes whole days of 24 h off a local sidereal time above 24; 24 itself and negative values
// stay as they are.
float reduce_sidereal_time(float hours);

float local_sidereal_time(const RadiantSky& sky, float observer_longitude_deg, float hour_ut);

// A radiant exactly at the zenith or nadir fails with "Division by zero" (or "Illegal function
// call" when rounding carries it just past).
RadiantPosition radiant_position(const RadiantSky& sky, GeoPosition observer, float hour_ut);

} // namespace planner
