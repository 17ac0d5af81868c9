#include "station/records/report_block.h"

#include "station/core/number_text.h"
#include "station/core/observer_file.h"

namespace station {

std::string pad_degrees(std::string& stored_degrees) {
    // Taken as text, so that no number of digits or sign overflows anything.
    stored_degrees = integer_text(stored_degrees);
    if (stored_degrees.size() < 3) {
        stored_degrees.insert(0, 3 - stored_degrees.size(), '0');
    }
    return stored_degrees;
}

std::array<std::string, observer_block_line_count> observer_block_lines(ObserverProfile& p) {
    // The degrees are padded in the order the lines are written: longitude, then latitude.
    std::string longitude = "[LONGITUDE]" + pad_degrees(p.longitude_degrees) + degree_sign +
                            p.longitude_minutes + p.longitude_seconds +
                            (p.longitude_sign == "-" ? " E" : " W");
    std::string latitude = "[LATITUDE]" + pad_degrees(p.latitude_degrees) + degree_sign +
                           p.latitude_minutes + p.latitude_seconds +
                           (p.latitude_sign == "-" ? " S" : " N");
    return {
        "[OBSERVER]" + p.first_name + " " + p.name,
        "[COUNTRY]" + p.country,
        "[CITY]" + p.city,
        std::move(longitude),
        std::move(latitude),
        "[FREQUENCY]" + p.frequency,
        "[ANTENNA]" + p.antenna,
        "[AZIMUT ANTENNA]" + p.azimuth,
        "[ELEVATION ANTENNA]" + p.elevation,
        "[PRE-AMPLIFIER]" + p.preamplifier,
        "[RECEIVER]" + p.receiver,
        "[OBSERVING METHOD]" + std::string(observing_method),
        "[REMARKS]" + p.remarks,
    };
}

void write_observer_block(StationState& st, host::TextWriter& table) {
    for (const std::string& line : observer_block_lines(st.observer)) {
        host::write_line(table, line);
    }
}

} // namespace station
