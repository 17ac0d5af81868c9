#include "planner/radiant_position.h"

#include "planner/arithmetic.h"
#include "planner/constant_table.h"

#include <cmath>

namespace planner {

float reduce_sidereal_time(float hours) {
    if (hours <= 24.0f) {
        return hours;
    }
    // Same result as taking 24 off until the value is 24 or less, without the endless loop that
    // a value too large for 24 to change it would give.
    const float rest = std::fmod(hours, 24.0f);
    return rest == 0.0f ? 24.0f : rest;
}

float local_sidereal_time(const RadiantSky& sky, float observer_longitude_deg, float hour_ut) {
    // Summed in double precision and stored back in single.
    const double sum = static_cast<double>(sky.sidereal_base_h) +
                       1.0027379 * static_cast<double>(hour_ut) +
                       0.0657098 * static_cast<double>(sky.day_of_year) +
                       static_cast<double>(observer_longitude_deg) / 15.0;
    return reduce_sidereal_time(in_range(static_cast<float>(sum)));
}

RadiantPosition radiant_position(const RadiantSky& sky, GeoPosition observer, float hour_ut) {
    const float sidereal_h = local_sidereal_time(sky, observer.longitude_deg, hour_ut);
    const float hour_angle =
        in_range(in_range(15.0f * sidereal_h - sky.right_ascension_deg) * radians_per_degree);
    const float sin_lat = std::sin(observer.latitude_rad);
    const float cos_lat = std::cos(observer.latitude_rad);
    const float sin_dec = std::sin(sky.declination_rad);
    const float cos_dec = std::cos(sky.declination_rad);
    const float cos_ha = std::cos(hour_angle);

    const float s = sin_lat * sin_dec + cos_lat * cos_dec * cos_ha;
    const float elevation = std::atan(checked_divide(s, checked_sqrt(1.0f - s * s)));
    const float cos_el = std::cos(elevation);
    const float y = checked_divide(cos_dec * std::sin(hour_angle), cos_el);
    const float x = checked_divide(sin_lat * cos_dec * cos_ha - cos_lat * sin_dec, cos_el);

    float azimuth = std::atan(checked_divide(y, x));
    if (azimuth < 0.0f) {
        azimuth += pi;
    }
    if (y > 0.0f) {
        azimuth += pi;
    }
    // On the meridian south of the zenith the rule above would say north.
    if (y == 0.0f && x > 0.0f) {
        azimuth = pi;
    }
    return RadiantPosition{azimuth, elevation};
}

} // namespace planner
