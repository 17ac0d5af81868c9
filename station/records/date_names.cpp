#include "station/records/date_names.h"

#include "host/colors.h"
#include "host/cp437.h"
#include "host/platform.h"
#include "station/records/number_text.h"

#include <array>
#include <span>

namespace station {

namespace {

using namespace host::color;

constexpr std::array<std::string_view, 7> french_days = {
    "Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
constexpr std::array<std::string_view, 7> english_days = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> french_months = {
    "Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
    "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
constexpr std::array<std::string_view, 12> english_months = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

// Table entry, or an empty text for a value the clock should never give.
std::string_view entry(std::span<const std::string_view> table, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= table.size()) {
        return {};
    }
    return table[static_cast<std::size_t>(index)];
}

} // namespace

std::string two_digits(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

std::string day_stamp_for(int day, int month, int year) {
    return two_digits(day) + two_digits(month) + std::to_string(year);
}

int caption_left_x(std::size_t length) {
    return 320 - 8 * static_cast<int>(round_half_away(static_cast<double>(length) / 2.0));
}

DateNames date_names_for(const host::DosDate& date, std::string_view language) {
    DateNames names;
    names.month = date.month;
    names.year = date.year;
    const std::string dd = two_digits(date.day);
    const std::string mm = two_digits(date.month);
    const std::string yyyy = std::to_string(date.year);
    names.day_stamp = dd + mm + yyyy;
    names.sta_file_name = names.day_stamp + ".sta";
    names.dat_file_name = names.day_stamp + ".dat";
    if (language == "FR") {
        names.date_caption =
            host::cp437(std::string(entry(french_days, date.day_of_week)) + " " + dd + " " +
                        std::string(entry(french_months, date.month - 1)) + " " + yyyy);
    } else {
        names.date_caption = std::string(entry(english_days, date.day_of_week)) + " " +
                             std::string(entry(english_months, date.month - 1)) + " " + dd + " " +
                             yyyy;
    }
    const int two_digit_year = date.year < 2000 ? date.year - 1900 : date.year - 2000;
    const std::string yy = two_digits(two_digit_year);
    names.short_day_stamp = dd + mm + yy;
    names.rmob_file_name = "RMOB" + mm + yy + ".txt";
    return names;
}

void compute_date_names(StationState& st) {
    const DateNames names = date_names_for(host::get_date(*st.platform), st.language);
    st.names_month = names.month;
    st.names_year = names.year;
    st.day_stamp = names.day_stamp;
    st.sta_file_name = names.sta_file_name;
    st.dat_file_name = names.dat_file_name;
    st.short_day_stamp = names.short_day_stamp;
    st.rmob_file_name = names.rmob_file_name;
    st.date_caption = names.date_caption;
    draw_date_caption(st);
    st.tables_for_last_month = false;
}

void draw_date_caption(StationState& st) {
    host::Screen& screen = st.platform->screen;
    const int fill_color = screen.fill_color;
    host::set_fill_color(screen, light_grey);
    host::bar(screen, 35, 370, 608, 385);
    host::set_fill_color(screen, fill_color);
    host::set_color(screen, black);
    host::out_text_xy(screen, caption_left_x(st.date_caption.size()), 375, st.date_caption);
}

} // namespace station
