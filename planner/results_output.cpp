#include "planner/results_output.h"

#include "planner/efficiency.h"
#include "planner/number_printing.h"

namespace planner {

namespace {

void device_write(PlannerScreen& screen, std::string_view text) {
    screen_write(screen, text);
}

void device_write(PrinterSpool& printer, std::string_view text) {
    printer_write(printer, text);
}

template <typename Device> void put_text(Device& device, std::string_view text) {
    device_write(device, place_item(device.column, text));
}

template <typename Device> void put_number(Device& device, float value) {
    device_write(device, place_item(device.column, number_item(value)));
}

template <typename Device> void put_tab(Device& device, int tab_column) {
    device_write(device, place_tab(device.column, tab_column));
}

template <typename Device> void put_line_end(Device& device) {
    device_write(device, "\n");
}

void print_title_block(const PlannerState& state, PrinterSpool& printer) {
    put_line_end(printer);
    put_line_end(printer);
    put_line_end(printer);
    put_text(printer, "    METEOR SCATTER EFFICIENCY FOR THE ");
    put_text(printer, state.shower_name);
    put_line_end(printer);
    put_line_end(printer);
    put_text(printer, " FOR DATE (DD,MM,YYYY) : ");
    put_number(printer, state.day);
    put_text(printer, ",");
    put_number(printer, state.month);
    put_text(printer, ",");
    put_number(printer, state.year);
    put_line_end(printer);
    put_text(printer, " RA = ");
    put_number(printer, state.right_ascension_deg);
    put_text(printer, "  DEC = ");
    put_number(printer, state.declination_deg);
    put_line_end(printer);
}

template <typename Device> void print_path_line(const PlannerState& state, Device& device) {
    put_line_end(device);
    put_text(device, "QRB = ");
    put_number(device, state.path.qrb_km);
    put_text(device, "       QTF = ");
    put_number(device, state.path.qtf_deg);
    put_text(device, "       EL = ");
    put_number(device, state.path.el_deg);
    put_line_end(device);
}

template <typename Device> void print_heading_start(Device& device) {
    put_text(device, "GMT ");
    put_tab(device, 6);
    put_text(device, "AZ");
    put_tab(device, 11);
    put_text(device, "EL");
}

template <typename Device> void print_heading_end(const PlannerState& state, Device& device) {
    put_tab(device, 15);
    put_text(device, "NE/SW E/W NW/SE N/S ");
    put_text(device, state.locator);
    put_line_end(device);
}

template <typename Device>
void print_row_start(Device& device, float hour, const HomeRadiant& radiant) {
    put_number(device, hour);
    put_tab(device, 5);
    put_number(device, shown_degrees(radiant.position.azimuth_rad));
    put_tab(device, 10);
    put_number(device, shown_degrees(radiant.position.elevation_rad));
}

template <typename Device> void print_row_end(Device& device) {
    put_text(device, " ");
    put_line_end(device);
}

void print_hour_row(const PlannerState& state, PlannerScreen& screen, PrinterSpool* printer,
                    float hour) {
    const HomeRadiant radiant = radiant_at_home(state, hour);
    if (page_full(screen)) {
        // On a short terminal each page of rows is headed by the column heading.
        wait_for_next_page(screen);
        print_heading_start(screen);
        print_heading_end(state, screen);
    }
    print_row_start(screen, hour, radiant);
    if (printer != nullptr) {
        print_row_start(*printer, hour, radiant);
    }
    for (int figure = 1; figure <= 5; ++figure) {
        const float shown = shown_efficiency(efficiency_figure(state, radiant, hour, figure));
        const int column = 5 * (figure + 16) - 69;
        if (printer != nullptr) {
            put_tab(*printer, column);
            put_number(*printer, shown);
        }
        put_tab(screen, column);
        put_number(screen, shown);
    }
    print_row_end(screen);
    if (printer != nullptr) {
        print_row_end(*printer);
    }
}

} // namespace

void write_results(PlannerState& state, PlannerScreen& screen, PrinterSpool* printer) {
    state.path = compute_path(state.home, state.sked);
    if (printer != nullptr) {
        print_title_block(state, *printer);
        print_path_line(state, *printer);
    }
    start_page(screen);
    print_path_line(state, screen);
    if (printer != nullptr) {
        put_line_end(*printer);
        print_heading_start(*printer);
    }
    put_line_end(screen);
    print_heading_start(screen);
    if (printer != nullptr) {
        print_heading_end(state, *printer);
    }
    print_heading_end(state, screen);

    const CalendarBase calendar = compute_calendar(state.table, state.day, state.month, state.year);
    state.sky.day_of_year = calendar.day_of_year;
    state.sky.sidereal_base_h = calendar.sidereal_base_h;
    for (int hour = 0; hour <= 24; ++hour) {
        print_hour_row(state, screen, printer, static_cast<float>(hour));
    }
    if (printer != nullptr) {
        end_print_job(*printer);
    }
}

} // namespace planner
