// The sked station's position from its locator: the 6-character worldwide Maidenhead locator,
// its 4-character grid square, or the 5-character European QRA locator, each decoded to the
// centre of its smallest square.
#pragma once

#include "planner/constant_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace planner {

struct GeoPosition {
    float longitude_deg = 0.0f; // east positive
    float latitude_rad = 0.0f;  // north positive
};

// Six characters in capitals; other characters give meaningless (but finite) positions.
GeoPosition decode_maidenhead(std::string_view locator);

// Four characters in capitals: the centre of the 2 by 1 degree grid square.
GeoPosition decode_maidenhead_square(std::string_view locator);

// Five characters in capitals; nothing when the fifth letter lies outside A to J (no small
// square).
std::optional<GeoPosition> decode_qra(const ConstantTable& table, std::string_view locator);

// A locator as the operator typed it, in the form the decoders take: blanks dropped and
// letters in capitals ("jn18 du" is "JN18DU").
std::string normalized_locator(std::string_view typed);

enum class LocatorOutcome {
    position,
    wrong_length,    // asked again without a message
    no_small_square, // a QRA fifth letter outside A to J: "?Redo from start"
};

struct LocatorAnswer {
    LocatorOutcome outcome = LocatorOutcome::wrong_length;
    GeoPosition position;
};

// Decodes by the length of the normalized text: 6 Maidenhead, 5 QRA, 4 Maidenhead grid square.
LocatorAnswer decode_locator(const ConstantTable& table, std::string_view typed);

} // namespace planner
