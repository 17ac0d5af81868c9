#include "station/run/sweep_end.h"

#include "host/clock.h"
#include "host/colors.h"
#include "host/platform.h"
#include "station/records/day_counts.h"
#include "station/records/minute_log.h"
#include "station/records/raw_recording.h"
#include "station/run/calibration.h"
#include "station/run/rmob_submission.h"
#include "station/run/startup.h"
#include "station/screens/live_display.h"

namespace station {

namespace {

void redraw_counts(StationState& st) {
    if (!st.screen.about_shown) {
        draw_counts_panel(st);
    }
}

} // namespace

void end_of_sweep(StationState& st) {
    if (st.settings.record_raw) {
        write_ndx_line(st);
    }
    if (!st.timing.scan_time_known) {
        measure_scan_time(st);
    }
    advance_raw_offsets(st);
    const host::DosTime now = host::get_time(*st.platform);
    if (now.minute != st.tallies.minute.last_minute) {
        append_minute_line(st, now);
        redraw_counts(st);
    }
    if (now.minute % 10 == 0) {
        if (!st.minute_lines.flushed_this_mark) {
            // The panel shows the ten minutes that end here.
            redraw_counts(st);
            flush_minute_lines(st);
        }
    } else {
        st.minute_lines.flushed_this_mark = false;
    }
    if (now.hour != st.tallies.hour.current_hour) {
        hour_change(st);
    }
    show_rmob_status(st);
    st.screen.prev_pos = 0;
    put_graph_blank(st);
    draw_delay_marker(st, host::color::light_red);
}

void hour_change(StationState& st) {
    write_day_counts(st);
    st.tallies.hour.length_windows = 0;
    st.detector.echo_windows = 0;
    const host::DosDate today = host::get_date(*st.platform);
    if (today.month != st.dates.month) {
        st.dates.tables_for_last_month = true;
        write_month_files(st);
    }
    write_day_counts(st);
    init_acquisition(st);
    write_month_files(st);
    st.tallies.hour.echo_count = 0;
    st.tallies.minute.echo_count = 0;
    write_day_counts(st);
    st.screen.chart_scale = 1.0;
    load_hour_chart(st);
}

} // namespace station
