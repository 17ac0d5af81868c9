// The about box: program, version, credits and where to find help.
#include "station/screens/about_box.h"

#include "host/colors.h"
#include "host/cp437.h"
#include "station/screens/screen_services.h"

#include <string>

namespace station {
namespace {

using namespace host::color;

struct Tester {
    const char* name;
    const char* region_fr;
    const char* region_en;
};

// Names and regions stay short enough that every line ends inside the box (x 574).
constexpr Tester testers[] = {
    {"Tester 1", "France", "France"}, {"Tester 2", "Belgique", "Belgium"},
    {"Tester 3", "Canada", "Canada"}, {"Tester 4", "Allemagne", "Germany"},
    {"Tester 5", "Espagne", "Spain"}, {"Tester 6", "Italie", "Italy"},
};

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

} // namespace

void show_about(StationState& st, std::string_view language) {
    const bool fr = language == "FR";
    auto say = [fr](std::string_view french_utf8, std::string_view english_utf8) {
        return host::cp437(fr ? french_utf8 : english_utf8);
    };

    paint_block(st, 320, 120, 574, 345, light_grey);
    if (fr) {
        write_text(st, 350, 130, magenta, host::cp437("A propos de NOCTIL V 8.2"));
    } else {
        write_text(st, 380, 130, magenta, host::cp437("About NOCTIL V 8.1"));
    }
    write_text(st, 324, 150, brown,
               say("Programmation: Programmer 2003", "Programming: Programmer 2003"));
    write_text(st, 324, 170, yellow,
               say("Merci pour leur aide et tests", "Special Thank\"s for their Help "));
    write_text(st, 324, 180, yellow,
               say("des nombreuses versions BETA à:", "and many tests of BETA versions"));
    write_text(st, 324, 190, yellow, say(" ", "to :"));
    int y = 210;
    for (const Tester& tester : testers) {
        write_text(st, 324, y, black,
                   host::cp437(padded(tester.name, 19) + "->" +
                               (fr ? tester.region_fr : tester.region_en)));
        y += 15;
    }
    write_text(st, 324, 300, magenta,
               say("Aide est documentation sur :", "Help and documentation on :"));
    write_text(st, 324, 310, magenta,
               say("voir README.md de noctilv8", "see README.md of noctilv8"));
    write_text(st, 324, 330, brown,
               say("Cliquez sur le bouton <?>", "Click on <?> button to quit"));
}

} // namespace station
