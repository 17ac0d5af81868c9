#include "planner/locator_decoding.h"

namespace planner {

namespace {

int code(char c) {
    return static_cast<unsigned char>(c);
}

int digit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

} // namespace

GeoPosition decode_maidenhead(std::string_view locator) {
    // The sums are formed in double precision and stored back in single.
    const double longitude = (code(locator[0]) - 65) * 20.0 - 180.0 + 2.0 * digit(locator[2]) +
                             (code(locator[4]) - 65) / 12.0 + 1.0 / 24.0;
    const double latitude = ((code(locator[1]) - 65) * 10.0 - 90.0 + digit(locator[3]) +
                             (code(locator[5]) - 65) / 24.0 + 1.0 / 48.0) *
                            static_cast<double>(radians_per_degree);
    return GeoPosition{static_cast<float>(longitude), static_cast<float>(latitude)};
}

GeoPosition decode_maidenhead_square(std::string_view locator) {
    // The subsquare's terms give way to half the square: 1 degree east, half a degree north.
    const double longitude = (code(locator[0]) - 65) * 20.0 - 180.0 + 2.0 * digit(locator[2]) + 1.0;
    const double latitude = ((code(locator[1]) - 65) * 10.0 - 90.0 + digit(locator[3]) + 0.5) *
                            static_cast<double>(radians_per_degree);
    return GeoPosition{static_cast<float>(longitude), static_cast<float>(latitude)};
}

std::optional<GeoPosition> decode_qra(const ConstantTable& table, std::string_view locator) {
    const int letter = code(locator[4]) - 64; // A = 1 .. J = 10
    if (letter < 1 || letter > 10) {
        return std::nullopt;
    }
    int column_square = code(locator[0]) - 65; // 2-degree column, W..Z west of Greenwich
    if (column_square > 21) {
        column_square -= 26;
    }
    int row_square = code(locator[1]) - 64; // 1-degree row from 40 N, X..Z south of it
    if (row_square > 23) {
        row_square -= 26;
    }
    int row = digit(locator[2]);
    int column = digit(locator[3]);
    if (column == 0) {
        column = 10;
        row -= 1;
    }
    const float longitude = 2.0f * static_cast<float>(column_square) +
                            static_cast<float>(column) / 5.0f +
                            table_value(table, qra_column_index + letter) / 15.0f - 1.0f / 6.0f;
    const float latitude =
        (static_cast<float>(row_square) + 39.97917f -
         table_value(table, qra_row_index + letter) / 24.0f - 0.125f * static_cast<float>(row)) *
        radians_per_degree;
    return GeoPosition{longitude, latitude};
}

std::string normalized_locator(std::string_view typed) {
    std::string locator;
    for (const char c : typed) {
        if (c == ' ' || c == '\t') {
            continue;
        }
        // Maidenhead's subsquare is written in lower case by convention; the letters mean
        // the same in either case.
        locator += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return locator;
}

LocatorAnswer decode_locator(const ConstantTable& table, std::string_view typed) {
    const std::string locator = normalized_locator(typed);
    LocatorAnswer answer;
    switch (locator.size()) {
    case 6:
        answer.position = decode_maidenhead(locator);
        break;
    case 4:
        answer.position = decode_maidenhead_square(locator);
        break;
    case 5:
        if (const std::optional<GeoPosition> position = decode_qra(table, locator)) {
            answer.position = *position;
            break;
        }
        answer.outcome = LocatorOutcome::no_small_square;
        return answer;
    default:
        return answer;
    }
    answer.outcome = LocatorOutcome::position;
    return answer;
}

} // namespace planner
