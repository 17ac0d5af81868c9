#include "station/records/day_counts.h"

#include "host/colors.h"
#include "host/dos_files.h"
#include "host/platform.h"
#include "station/core/station_paths.h"
#include "station/records/number_text.h"

#include <array>

namespace station {

namespace {

using namespace host::color;

constexpr int hours_per_day = 24;
constexpr std::size_t kept_line_length = 10;
constexpr int chart_base_y = 455;

std::string day_count_path(const StationState& st) {
    return dos_file(sta_dir, st.sta_file_name);
}

void write_fresh_day_counts(StationState& st) {
    host::TextWriter file = host::create_text(st.platform->drives, day_count_path(st));
    for (int hour = 0; hour < hours_per_day; ++hour) {
        host::write_line(file, missing_hour_line(hour));
    }
    host::close_text(file);
}

// Light grey over the chart area; the fill goes back to the chart's white.
void clear_chart_area(host::Screen& screen) {
    host::set_fill_color(screen, light_grey);
    host::bar(screen, 35, 385, 608, 454);
    host::set_fill_color(screen, white);
}

// Which of the two chart operations draws: they label a missing hour at different moments.
enum class ChartSource { file, hour_counts };

void draw_bar(host::Screen& screen, int hour, int value, bool missing, int y, ChartSource source) {
    const int x = 35 + 23 * hour;
    host::set_color(screen, white);
    host::bar3d(screen, x, chart_base_y, x + 18, y, 20, true);
    if (value > 0) {
        host::set_fill_color(screen, white);
        host::flood_fill(screen, x + 18, y - 2, white);
    }
    const bool skip_small_label = source == ChartSource::hour_counts && missing;
    if (value < 10 && !skip_small_label) {
        host::set_color(screen, black);
        host::out_text_xy(screen, x + 16, y - 11, missing ? "?" : std::to_string(value));
    }
    host::set_color(screen, dark_grey);
    host::bar3d(screen, x, chart_base_y, x + 18, y, 20, true);
    host::set_color(screen, black);
    if (skip_small_label) {
        host::out_text_xy(screen, x + 16, y - 11, "?");
    }
    if (value >= 10 && value <= 99) {
        host::out_text_xy(screen, x + 2, 448, std::to_string(value));
    } else if (value >= 100) {
        host::out_text_xy(screen, x - 2, 448, std::to_string(value));
    }
}

} // namespace

std::string missing_hour_line(int hour) {
    return std::to_string(hour) + ";?";
}

HourCount parse_count_line(std::string_view line, int line_number) {
    HourCount count;
    if (line.empty()) {
        count.missing = true;
        return count;
    }
    const std::size_t start = line_number < 10 ? 2 : 3;
    const std::string_view taken = start < line.size() ? line.substr(start, 4) : std::string_view{};
    count.missing = taken.find('?') != std::string_view::npos;
    count.value = integer_from_text(taken);
    return count;
}

double chart_divisor(double& chart_scale, std::span<const int> values) {
    double divisor = 1.0;
    for (const int value : values) {
        if (value > 50) {
            double ratio = value / 50.0;
            if (!(ratio > chart_scale)) {
                ratio = chart_scale;
            }
            chart_scale = ratio;
            divisor = ratio;
        }
    }
    return divisor;
}

int bar_top_y(int value, double divisor) {
    // The top itself is rounded: 455 - 2.5 gives 453, not 455 - 3 = 452.
    const long y = round_half_away(chart_base_y - value / divisor);
    return y < 400 ? 400 : static_cast<int>(y);
}

void write_day_counts(StationState& st) {
    const std::string path = day_count_path(st);
    std::array<std::string, hours_per_day> kept;
    {
        host::TextReader file = host::open_text_for_reading(st.platform->drives, path);
        for (int hour = 0; hour < hours_per_day; ++hour) {
            std::string line = host::read_text_line(file);
            if (line.size() > kept_line_length) {
                line.resize(kept_line_length);
            }
            kept[static_cast<std::size_t>(hour)] = line.empty() ? missing_hour_line(hour) : line;
        }
    }
    host::TextWriter file = host::create_text(st.platform->drives, path);
    for (int hour = 0; hour < hours_per_day; ++hour) {
        if (hour == st.current_hour) {
            host::write_line(file, std::to_string(hour) + ";" + std::to_string(st.hour_echo_count));
        } else {
            host::write_line(file, kept[static_cast<std::size_t>(hour)]);
        }
    }
    host::close_text(file);
}

void draw_hour_chart(StationState& st) {
    host::Screen& screen = st.platform->screen;
    host::set_fill_color(screen, white);
    std::array<int, hours_per_day> values{};
    for (int hour = 0; hour < hours_per_day; ++hour) {
        values[static_cast<std::size_t>(hour)] = st.hour_counts[static_cast<std::size_t>(hour)];
    }
    const double divisor = chart_divisor(st.chart_scale, values);
    clear_chart_area(screen);
    for (int hour = 0; hour < hours_per_day; ++hour) {
        const int value = values[static_cast<std::size_t>(hour)];
        draw_bar(screen, hour, value, value == -1, bar_top_y(value, divisor),
                 ChartSource::hour_counts);
    }
    host::set_color(screen, black);
}

void load_hour_chart(StationState& st) {
    host::Screen& screen = st.platform->screen;
    host::set_fill_color(screen, white);
    host::TextReader file = host::open_text_for_reading(st.platform->drives, day_count_path(st));
    host::TextReader second_pass = file;

    double divisor = 1.0;
    for (int line_number = 0; !host::at_end_of_file(file); ++line_number) {
        const int value = parse_count_line(host::read_text_line(file), line_number).value;
        const double pass_divisor = chart_divisor(st.chart_scale, std::span<const int>(&value, 1));
        if (value > 50) {
            divisor = pass_divisor;
        }
    }

    clear_chart_area(screen);
    int current_hour_count = 0;
    for (int hour = 0; hour < hours_per_day; ++hour) {
        const HourCount count = parse_count_line(host::read_text_line(second_pass), hour);
        st.hour_counts[static_cast<std::size_t>(hour)] =
            static_cast<std::int16_t>(count.missing ? -1 : count.value);
        if (hour == st.current_hour) {
            current_hour_count = count.value;
        }
        draw_bar(screen, hour, count.value, count.missing, bar_top_y(count.value, divisor),
                 ChartSource::file);
    }
    host::set_color(screen, black);
    st.hour_echo_count = current_hour_count;
}

void create_day_count_file(StationState& st) {
    write_fresh_day_counts(st);
}

void reset_day_count_file(StationState& st) {
    const std::string path = day_count_path(st);
    {
        host::TextReader day_file = host::open_text_for_reading(st.platform->drives, path);
        host::TextWriter backup =
            host::create_text(st.platform->drives, dos_file(sta_dir, st.day_stamp + ".$$$"));
        while (!host::at_end_of_file(day_file)) {
            host::write_line(backup, host::read_text_line(day_file));
        }
        host::close_text(backup);
    }
    write_fresh_day_counts(st);
    st.hour_echo_count = 0;
    st.minute_echo_count = 0;
    write_day_counts(st);
    draw_hour_chart(st);
}

} // namespace station
