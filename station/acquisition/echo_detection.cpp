#include "station/acquisition/echo_detection.h"

#include "host/clock.h"
#include "host/colors.h"
#include "host/platform.h"
#include "station/acquisition/calibration.h"
#include "station/acquisition/live_display.h"
#include "station/acquisition/minute_log.h"
#include "station/acquisition/raw_recording.h"
#include "station/core/startup.h"
#include "station/records/day_counts.h"
#include "station/records/monthly_tables.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace station {

bool out_of_band(int baseline, int high_threshold, int low_threshold, int level) {
    return level <= baseline - high_threshold || level >= baseline + low_threshold;
}

WindowVerdict classify_window(StationState& st, int level) {
    WindowVerdict verdict;
    if (out_of_band(st.baseline, st.high_threshold, st.low_threshold, level)) {
        if (st.hold == 0) {
            st.tail_count = 0;
            st.echo_length = 0;
            ++st.hour_echo_count;
            ++st.minute_echo_count;
            ++st.ten_minute_echo_count;
            if (st.current_hour >= 0 && st.current_hour < 24) {
                st.hour_counts[static_cast<std::size_t>(st.current_hour)] =
                    static_cast<std::int16_t>(st.hour_echo_count);
            }
            verdict.new_echo = true;
        }
        ++st.echo_length;
        st.hold = st.delay;
        verdict.trace_color = trace_color_echo;
    } else {
        if (st.hold > 0) {
            verdict.trace_color = trace_color_echo;
            ++st.tail_count;
        }
        st.hold = std::max(st.hold - 1, 0);
        if (st.hold == 0) {
            verdict.trace_color = trace_color_quiet;
        }
    }
    // The echo ends once its whole hold has passed in band; only its out-of-band windows count.
    if (st.hold == 0 && st.tail_count > 0) {
        st.minute_lengths_pending += st.echo_length;
        st.tail_count = 0;
    }
    return verdict;
}

int process_window(StationState& st, int level) {
    const WindowVerdict verdict = classify_window(st, level);
    if (verdict.new_echo) {
        if (!st.about_shown) {
            draw_counts_panel(st);
        }
        draw_hour_chart(st);
    }
    return verdict.trace_color;
}

int running_mean_level(const StationState& st) {
    const int slots = std::min(st.delay, static_cast<int>(st.level_buffer.size()));
    if (slots <= 0) {
        return 127;
    }
    long sum = 0;
    for (int i = 0; i < slots; ++i) {
        sum += st.level_buffer[static_cast<std::size_t>(i)];
    }
    return static_cast<int>(std::lround(static_cast<double>(sum) / slots));
}

int sweep_mean_level(const StationState& st) {
    long sum = 0;
    for (int i = 0; i < StationState::sweep_width; ++i) {
        sum += st.level_buffer[static_cast<std::size_t>(i)];
    }
    return static_cast<int>(std::lround(static_cast<double>(sum) / StationState::sweep_width));
}

void record_baseline(StationState& st, int baseline) {
    st.baseline = baseline;
    st.flux_text = std::to_string(baseline);
    st.flux_sum += baseline;
    st.minute_mean_flux =
        st.flux_count > 0 ? static_cast<int>(std::lround(st.flux_sum / st.flux_count)) : baseline;
}

void update_running_baseline(StationState& st) {
    record_baseline(st, running_mean_level(st));
    show_flux(st);
}

void update_sweep_baseline(StationState& st) {
    record_baseline(st, sweep_mean_level(st));
    show_flux(st);
}

void end_of_sweep(StationState& st) {
    if (!st.csa_mode) {
        update_sweep_baseline(st);
        ++st.flux_count;
    }
    if (st.record_raw) {
        write_ndx_line(st);
    }
    if (!st.scan_time_known) {
        measure_scan_time(st);
    }
    advance_raw_offsets(st);
    const host::DosTime now = host::get_time(*st.platform);
    if (now.minute != st.last_minute) {
        append_minute_line(st, now);
    }
    if (now.minute % 10 == 0) {
        if (!st.minute_lines.flushed_this_mark) {
            flush_minute_lines(st);
        }
    } else {
        st.minute_lines.flushed_this_mark = false;
    }
    if (now.hour != st.current_hour) {
        hour_change(st);
    }
    st.sweep_pos = 0;
    st.prev_pos = 0;
    put_graph_blank(st);
    draw_delay_marker(st, host::color::light_red);
}

void hour_change(StationState& st) {
    write_day_counts(st);
    st.hour_length_total = 0;
    st.echo_length = 0;
    const host::DosDate today = host::get_date(*st.platform);
    if (today.month != st.names_month) {
        st.tables_for_last_month = true;
        write_rmob_table(st);
        write_rlen_table(st);
        write_flux_table(st);
    }
    write_day_counts(st);
    init_acquisition(st);
    write_rmob_table(st);
    write_rlen_table(st);
    write_flux_table(st);
    st.hour_echo_count = 0;
    st.minute_echo_count = 0;
    write_day_counts(st);
    st.chart_scale = 1.0;
    load_hour_chart(st);
}

} // namespace station
