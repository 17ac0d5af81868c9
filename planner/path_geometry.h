// Distance, bearing and recommended antenna elevation of the path from home to the sked station.
#pragma once

#include "planner/locator_decoding.h"

namespace planner {

struct PathGeometry {
    float azimuth_rad = 0.0f; // 0 to 2 pi from north through east, not rounded
    float qrb_km = 0.0f;      // whole km
    float qtf_deg = 0.0f;     // whole degrees, can reach 360
    float el_deg = 0.0f;      // whole degrees, not below 0
};

// The coinciding or antipodal positions fail with "Division by zero", rounding just past
// them with "Illegal function call".
PathGeometry compute_path(GeoPosition home, GeoPosition sked);

// The unrounded elevation for an unrounded distance: the reflection point 100 km up, less a
// penalty that grows with the square of the distance; never below 0.
float path_elevation_deg(float distance_km);

} // namespace planner
