// Minute logs of any bytes, as the FLUX and RLEN tables sum them: echo seconds are never
// negative, and every cell is a number under its column's bar.
#include "station/records/monthly_tables.h"
#include "tests/fuzz/fuzz_check.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool is_number_cell(const std::string& cell) {
    if (cell.size() < 5 || cell.back() != '|') {
        return false;
    }
    for (const char c : std::string_view(cell).substr(0, cell.size() - 1)) {
        if ((c < '0' || c > '9') && c != ' ' && c != '-') {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view log(reinterpret_cast<const char*>(data), size);
    station::HourSums flux{};
    station::HourSums seconds{};
    station::add_flux_lines(log, flux);
    station::add_rlen_lines(log, seconds);
    for (std::size_t hour = 0; hour < 24; ++hour) {
        FUZZ_CHECK(seconds[hour] >= 0 && std::isfinite(seconds[hour]));
        FUZZ_CHECK(is_number_cell(station::sum_cell(flux[hour])));
        FUZZ_CHECK(is_number_cell(station::sum_cell(seconds[hour])));
    }
    return 0;
}
