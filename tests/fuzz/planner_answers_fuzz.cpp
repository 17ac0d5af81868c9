// The planner's answer readers on any line: a number that is taken is finite, and a locator
// of any characters decodes to a finite position or none.
#include "planner/answer_parsing.h"
#include "planner/constant_table.h"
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
    if (size >= 6) {
        const planner::GeoPosition maidenhead = planner::decode_maidenhead(line.substr(0, 6));
        FUZZ_CHECK(std::isfinite(maidenhead.longitude_deg));
        FUZZ_CHECK(std::isfinite(maidenhead.latitude_rad));
    }
    if (size >= 5) {
        if (const auto qra = planner::decode_qra(table, line.substr(0, 5))) {
            FUZZ_CHECK(std::isfinite(qra->longitude_deg));
            FUZZ_CHECK(std::isfinite(qra->latitude_rad));
        }
    }
    return 0;
}
