// NOCTILV8: placeholder entry until the station's start-up is built.
#include "station/core/startup.h"

int main() {
    station::StationState st;
    return station::run_station(st);
}
