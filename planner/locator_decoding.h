// The sked station's position from its locator: the 6-character worldwide Maidenhead locator
// or the 5-character European QRA locator, each decoded to the centre of its smallest square.
#pragma once

#include "planner/constant_table.h"

#include <optional>
#include <string_view>

namespace planner {

struct GeoPosition {
    float longitude_deg = 0.0f; // east positive
    float latitude_rad = 0.0f;  // north positive
};

// Six characters; letters are taken as capitals as typed, so other characters give meaningless
// (but finite) positions.
GeoPosition decode_maidenhead(std::string_view locator);

// Five characters; nothing when the fifth letter lies outside A to J (no small square).
std::optional<GeoPosition> decode_qra(const ConstantTable& table, std::string_view locator);

} // namespace planner
