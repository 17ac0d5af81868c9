// OBSERVER.CFG as a hand may have edited it: it is read by position whatever it holds, and the
// observer block made from it is thirteen lines without a line end inside any of them.
#include "station/records/observer_profile.h"
#include "station/records/report_block.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_station.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::make_fuzz_station();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::write_station_file("OBSERVER.CFG",
                             std::string_view(reinterpret_cast<const char*>(data), size));
    station::StationState st = fuzz::fresh_station();
    station::read_observer_name(st);
    station::read_observer_profile(st);
    for (const std::string& line : station::observer_block_lines(st.observer)) {
        FUZZ_CHECK(line.find_first_of("\r\n\x1A") == std::string::npos);
        FUZZ_CHECK(line.size() < 600);
    }
    return 0;
}
