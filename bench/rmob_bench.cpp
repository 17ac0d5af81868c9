// The RMOB pair of a full month: the text file and the colorgramme, drawn and encoded.
#include "station/records/colorgramme.h"
#include "station/records/rmob_text.h"

#include <benchmark/benchmark.h>

namespace {

station::RmobMonth full_month() {
    station::RmobMonth month;
    month.month = 1;
    month.year = 2027;
    for (int day = 1; day <= 31; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            month.counts[static_cast<std::size_t>(day - 1)][static_cast<std::size_t>(hour)] =
                (day * 7 + hour * 13) % 160;
        }
    }
    return month;
}

station::ObserverProfile profile() {
    station::ObserverProfile p;
    p.first_name = "Jean";
    p.name = "Dupont";
    p.country = "France";
    p.city = "Lyon";
    p.longitude_degrees = "004";
    p.longitude_minutes = "50";
    p.longitude_seconds = "00";
    p.longitude_sign = "-";
    p.latitude_degrees = "45";
    p.latitude_minutes = "45";
    p.latitude_seconds = "00";
    p.latitude_sign = "+";
    p.frequency = "143.050 MHz";
    p.antenna = "3-element Yagi";
    p.azimuth = "180";
    p.elevation = "20";
    p.receiver = "IC-R75";
    p.remarks = "Raspberry Pi 4";
    return p;
}

void rmob_pair_of_a_full_month(benchmark::State& state) {
    const station::RmobMonth month = full_month();
    const station::ObserverProfile p = profile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(station::rmob_text(month, p, {"observer@example.org"}));
        benchmark::DoNotOptimize(station::colorgramme_jpeg(month, p));
    }
    state.SetLabel("goal: <= 20 ms");
}
BENCHMARK(rmob_pair_of_a_full_month)->Unit(benchmark::kMillisecond);

} // namespace
