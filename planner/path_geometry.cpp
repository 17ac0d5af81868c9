#include "planner/path_geometry.h"

#include "planner/arithmetic.h"

#include <cmath>

namespace planner {

float path_elevation_deg(float distance_km) {
    const float penalty = 0.001f * distance_km;
    const float elevation = in_range(
        std::atan(checked_divide(2.0f * height_constant_km, distance_km)) * degrees_per_radian -
        penalty * penalty);
    return elevation < 0.0f ? 0.0f : elevation;
}

PathGeometry compute_path(GeoPosition home, GeoPosition sked) {
    const float delta = in_range((sked.longitude_deg - home.longitude_deg) * radians_per_degree);
    const float c = std::cos(delta) * std::cos(sked.latitude_rad) * std::cos(home.latitude_rad) +
                    std::sin(sked.latitude_rad) * std::sin(home.latitude_rad);
    // The arc cosine of c, written with atan and sqrt as the planner always has.
    const float central_angle =
        pi / 2.0f - std::atan(checked_divide(c, checked_sqrt(1.0f - c * c)));
    const float distance_km = earth_radius_km * central_angle;

    const float y = std::sin(delta);
    const float x = in_range(std::tan(sked.latitude_rad) * std::cos(home.latitude_rad) -
                             std::sin(home.latitude_rad) * std::cos(delta));
    float azimuth = std::atan(checked_divide(y, x));
    if (x < 0.0f) {
        azimuth += pi;
    }
    if (x > 0.0f && azimuth < 0.0f) {
        azimuth += 2.0f * pi;
    }

    PathGeometry path;
    path.azimuth_rad = azimuth;
    path.el_deg = floor_value(path_elevation_deg(distance_km) + 0.5f);
    path.qrb_km = floor_value(distance_km + 0.5f);
    path.qtf_deg = floor_value(azimuth * degrees_per_radian + 0.5f);
    return path;
}

} // namespace planner
