#include "planner/efficiency.h"

#include "planner/arithmetic.h"

#include <cmath>

namespace planner {

HomeRadiant radiant_at_home(const PlannerState& state, float hour_ut) {
    HomeRadiant home;
    home.position = radiant_position(state.sky, state.home, hour_ut);
    home.elevation_factor =
        std::sin(home.position.elevation_rad) * std::cos(home.position.elevation_rad);
    return home;
}

float efficiency(float elevation_factor, float orientation_rad, float azimuth_rad) {
    const float offset = orientation_rad - azimuth_rad;
    return elevation_factor >= 0.0f ? elevation_factor * std::fabs(std::sin(offset))
                                    : elevation_factor * std::fabs(std::cos(offset));
}

float efficiency_figure(const PlannerState& state, const HomeRadiant& home, float hour_ut,
                        int figure) {
    if (figure <= 4) {
        const float orientation =
            table_value(state.table, orientation_index + figure) * radians_per_degree;
        return efficiency(home.elevation_factor, orientation, home.position.azimuth_rad);
    }
    const GeoPosition mid_point{
        state.home.longitude_deg + 0.5f * (state.sked.longitude_deg - state.home.longitude_deg),
        state.home.latitude_rad + 0.5f * (state.sked.latitude_rad - state.home.latitude_rad)};
    const RadiantPosition seen_from_mid = radiant_position(state.sky, mid_point, hour_ut);
    return efficiency(home.elevation_factor, state.path.azimuth_rad, seen_from_mid.azimuth_rad);
}

float shown_efficiency(float figure) {
    return floor_value(200.0f * figure + 0.5f);
}

float shown_degrees(float angle_rad) {
    return floor_value(angle_rad * degrees_per_radian + 0.5f);
}

} // namespace planner
