// The observer block that closes every monthly table.
#pragma once

#include "host/dos_files.h"
#include "station/core/station_state.h"

namespace station {

void write_observer_block(StationState& st, host::TextWriter& table);

} // namespace station
