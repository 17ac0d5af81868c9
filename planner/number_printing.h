// Numbers and items as the planner prints them: a sign position, at most 7 significant digits
// in fixed or exponent form, a trailing space; tabs and the 80-column line rule of each device.
#pragma once

#include <string>
#include <string_view>

namespace planner {

constexpr int line_width = 80;

// The digits of a number without its sign position: "1234", ".5", ".0012", "1.234568E+07".
std::string number_digits(float value);

// A number item: a space or "-", the digits, one space.
std::string number_item(float value);

// What writing an item at a device's current column puts there: a line end ("\n") first when
// the item does not fit into the rest of the line and the line is not empty.
std::string place_item(int column, std::string_view item);

// A tab to a column: spaces up to it, or a line end and spaces when the column is passed.
std::string place_tab(int column, int tab_column);

// Appends the text as an 80-column device shows it to `out`: a line end put in before a
// character that would pass column 80, each line end ("\n" in the text) written as
// `line_end`; `column` follows the text.
void append_wrapped(int& column, std::string_view text, std::string_view line_end,
                    std::string& out);

} // namespace planner
