// The planner's answer readers on any line: a number that is taken is finite, a locator of
// any characters decodes to a finite position or none, and a home setting is a place on the
// Earth or says what was expected.
#include "planner/answer_parsing.h"
#include "planner/constant_table.h"
#include "planner/home_position.h"
#include "planner/locator_decoding.h"
#include "tests/fuzz/fuzz_check.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const planner::TextAnswer text = planner::parse_text_answer(line);
    FUZZ_CHECK(text.outcome != planner::AnswerOutcome::value || text.text.size() <= size);
    const planner::NumberAnswer number = planner::parse_number_answer(line);
    FUZZ_CHECK(number.outcome != planner::AnswerOutcome::value || std::isfinite(number.value));

    static const planner::ConstantTable table = planner::load_constant_table();
    const planner::LocatorAnswer locator = planner::decode_locator(table, line);
    if (locator.outcome == planner::LocatorOutcome::position) {
        FUZZ_CHECK(std::isfinite(locator.position.longitude_deg));
        FUZZ_CHECK(std::isfinite(locator.position.latitude_rad));
    }

    // --home and MSPLAN_HOME: a place on the Earth, or what was expected.
    const planner::HomeSetting home = planner::parse_home_setting(line);
    if (home.position) {
        FUZZ_CHECK(home.position->longitude_deg >= -180.0f &&
                   home.position->longitude_deg <= 180.0f);
        FUZZ_CHECK(std::fabs(home.position->latitude_rad) <= planner::pi / 2 + 1e-6f);
    } else {
        FUZZ_CHECK(!home.problem.empty());
    }
    return 0;
}
