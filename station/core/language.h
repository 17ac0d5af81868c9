// The station's two languages: every screen text has an English and a French form, and the
// French one is shown when the language is "FR".
#pragma once

#include "station/core/station_state.h"

#include <string>
#include <string_view>

namespace station {

// One text in both languages, as UTF-8 in the source.
struct Words {
    std::string_view en;
    std::string_view fr;
};

// A text in both languages with the place of its top-left corner on the screen.
struct PlacedWords {
    int x = 0;
    int y = 0;
    Words words;
};

bool french(const StationState& st);
// "FR" or "GB" is set; anything else asks for the language screen.
bool language_chosen(const StationState& st);
// The form for the station's language, in code page 437 as the screen font draws it.
std::string in_language(const StationState& st, Words words);

} // namespace station
