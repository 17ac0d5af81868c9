// The RMOB pair written beside the monthly tables: <Name>_<MM><YYYY>rmob.TXT and the
// colorgramme <Name>_<MM><YYYY>.jpg in the rmob folder, from the month's day count files and
// the observer profile.
#pragma once

#include "station/core/station_state.h"
#include "station/records/rmob_text.h"

#include <string>

namespace station {

struct RmobPair {
    std::string text_name;
    std::string text;
    std::string image_name; // empty when the colorgramme could not be made
    std::string image;
    std::string image_problem; // why not
};

// A month's counts from its day count files, read as the RMOB table reads them (the first 24
// lines of each, whatever its size); a day without its file has none.
RmobMonth read_rmob_month(StationState& st, int month, int year);
// The <Name> of the pair: --rmob-name, else the profile's name by the name rule.
std::string rmob_pair_name(StationState& st);
// Reads the profile and writes both files of that month, each replaced whole; returns what
// was written, for sending. A profile without a name and no --rmob-name writes nothing (the
// names come back empty); a colorgramme that cannot be made leaves the text file alone, and
// the pair says why.
RmobPair write_rmob_pair(StationState& st, int month, int year);
// The same from counts read with the profile, as write_monthly_tables reads both.
RmobPair write_rmob_pair(StationState& st, const RmobMonth& counts);

} // namespace station
