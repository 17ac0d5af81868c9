#include "station/acquisition/sampling.h"

#include "host/clock.h"
#include "host/colors.h"
#include "host/cp437.h"
#include "host/modem_lines.h"
#include "host/platform.h"
#include "host/screen.h"
#include "host/sound.h"
#include "station/acquisition/live_display.h"
#include "station/core/settings_file.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace station {

namespace {

using namespace host::color;

constexpr int port_bases[4] = {1016, 760, 1000, 744};
constexpr std::int64_t read_quantum_us = 10;
constexpr std::uint8_t dtr_and_rts = 3;
// The status strip holds this much text before calibration's adjustment figure.
constexpr std::size_t status_problem_chars = 42;

host::ModemLines* port_of(StationState& st) {
    const int index = com_index_for_uart_base(st.uart_base);
    if (index < 0) {
        return nullptr;
    }
    return &host::com_port(*st.platform, index);
}

void show_port_problem(StationState& st, const std::string& problem) {
    host::Screen& screen = st.platform->screen;
    clear_status_strip(st);
    host::set_color(screen, red);
    host::out_text_xy(screen, 110, 75, host::cp437(problem.substr(0, status_problem_chars)));
}

} // namespace

int uart_base_for_port(std::string_view com_port_name) {
    if (com_port_name.size() == 4 && com_port_name.substr(0, 3) == "COM" &&
        com_port_name[3] >= '1' && com_port_name[3] <= '4') {
        return port_bases[com_port_name[3] - '1'];
    }
    return 0;
}

int com_index_for_uart_base(int uart_base) {
    for (int i = 0; i < 4; ++i) {
        if (port_bases[i] == uart_base) {
            return i;
        }
    }
    return -1;
}

std::int64_t window_duration_us(double sampling_adjustment) {
    if (!(sampling_adjustment > 0)) {
        return 0;
    }
    // The read loop runs while its count is below the adjustment: a fraction costs a read.
    return static_cast<std::int64_t>(std::ceil(std::min(sampling_adjustment, 1e9))) *
           read_quantum_us;
}

int level_from_edges(int rising_cts_edges, bool other_lines_active) {
    if (other_lines_active) {
        return 0;
    }
    return std::clamp(rising_cts_edges, 0, 255);
}

void interface_power_on(StationState& st) {
    if (host::ModemLines* port = port_of(st)) {
        port->write_modem_control(*st.platform, dtr_and_rts);
        const std::string problem = port->problem();
        if (!problem.empty()) {
            show_port_problem(st, problem);
        }
    }
    host::delay_ms(*st.platform, 1000);
}

void interface_power_off(StationState& st) {
    if (host::ModemLines* port = port_of(st)) {
        port->write_modem_control(*st.platform, 0);
    }
}

int take_window(StationState& st) {
    const std::int64_t duration_us = window_duration_us(st.sampling_adjustment);
    if (duration_us == 0) {
        return 0;
    }
    host::ModemLines* port = port_of(st);
    if (port == nullptr) {
        // No port: the time passes and nothing is counted.
        host::wait_until_us(*st.platform, host::monotonic_us(*st.platform) + duration_us);
        return 0;
    }
    const host::ModemWindow window = port->sample_window(*st.platform, duration_us);
    return level_from_edges(window.rising_cts_edges, window.other_lines_active);
}

void premeasure_baseline(StationState& st) {
    host::Screen& screen = st.platform->screen;
    put_graph_blank(st);
    host::set_color(screen, light_green);
    int sum = 0;
    for (st.sweep_pos = 0; st.sweep_pos < 5; ++st.sweep_pos) {
        const int level = take_window(st);
        host::line(screen, st.prev_pos + 30, st.prev_level + 100, st.sweep_pos + 30, level + 100);
        st.prev_pos = st.sweep_pos;
        st.prev_level = level;
        st.level_buffer[static_cast<std::size_t>(st.sweep_pos)] = level;
        sum += level;
    }
    st.baseline = static_cast<int>(std::lround(sum / 5.0));
    st.flux_text = std::to_string(st.baseline);
    show_flux(st);
    st.high_threshold = std::clamp(st.high_threshold, 0, 120);
    st.low_threshold = std::clamp(st.low_threshold, 0, 120);
    save_settings(st);
    host::set_color(screen, light_green);
    put_graph_blank(st);
}

} // namespace station
