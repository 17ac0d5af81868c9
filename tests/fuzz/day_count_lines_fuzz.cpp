// Day count lines of any bytes, as the chart and the RMOB table read them: the chart's count
// stays within its four columns, and a cell holds a count of at most five digits or "??? ".
#include "station/records/day_counts.h"
#include "station/records/monthly_tables.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool is_count_cell(const std::string& cell) {
    if (cell == "??? |") {
        return true;
    }
    if (cell.size() < 5 || cell.size() > 6 || cell.back() != '|') {
        return false;
    }
    int digits = 0;
    for (const char c : std::string_view(cell).substr(0, cell.size() - 1)) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c != ' ') {
            return false;
        }
    }
    return digits >= 1 && digits <= 5;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int line_number = 0; !rest.empty(); ++line_number) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const station::HourCount count = station::parse_count_line(line, line_number % 24);
        FUZZ_CHECK(count.value >= -999 && count.value <= 9999);
        FUZZ_CHECK(is_count_cell(station::rmob_cell(line)));
    }
    return 0;
}
