#include "planner/number_printing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace planner {

namespace {

constexpr int significant_digits = 7;

// The exact decimal expansion of a single-precision value: every float has at most 112
// significant digits, so 120 after the point leave nothing rounded.
struct DecimalExpansion {
    std::string digits; // the first digit is not 0
    int exponent = 0;   // power of ten of the first digit
};

DecimalExpansion expand(float magnitude) {
    char text[160];
    std::snprintf(text, sizeof text, "%.120e", static_cast<double>(magnitude));
    DecimalExpansion expansion;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            expansion.digits.push_back(*p);
        }
    }
    expansion.exponent = std::atoi(p + 1);
    return expansion;
}

// The first seven digits, the eighth rounding upward at 5 or more, trailing zeros dropped.
DecimalExpansion round_to_seven(DecimalExpansion expansion) {
    const bool round_up = expansion.digits[significant_digits] >= '5';
    expansion.digits.resize(significant_digits);
    if (round_up) {
        int i = significant_digits - 1;
        while (i >= 0 && expansion.digits[static_cast<std::size_t>(i)] == '9') {
            expansion.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            expansion.digits.insert(expansion.digits.begin(), '1');
            expansion.digits.pop_back();
            expansion.exponent += 1;
        } else {
            ++expansion.digits[static_cast<std::size_t>(i)];
        }
    }
    while (expansion.digits.size() > 1 && expansion.digits.back() == '0') {
        expansion.digits.pop_back();
    }
    return expansion;
}

std::string fixed_form(const DecimalExpansion& number) {
    const int count = static_cast<int>(number.digits.size());
    std::string text;
    if (number.exponent < 0) {
        text = ".";
        text.append(static_cast<std::size_t>(-number.exponent - 1), '0');
        text += number.digits;
        return text;
    }
    const int integer_digits = number.exponent + 1;
    if (count <= integer_digits) {
        text = number.digits;
        text.append(static_cast<std::size_t>(integer_digits - count), '0');
        return text;
    }
    text = number.digits.substr(0, static_cast<std::size_t>(integer_digits));
    text += '.';
    text += number.digits.substr(static_cast<std::size_t>(integer_digits));
    return text;
}

std::string exponent_form(const DecimalExpansion& number) {
    std::string text(1, number.digits[0]);
    if (number.digits.size() > 1) {
        text += '.';
        text += number.digits.substr(1);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", number.exponent < 0 ? '-' : '+',
                  std::abs(number.exponent));
    return text + exponent;
}

} // namespace

std::string number_digits(float value) {
    const float magnitude = std::fabs(value);
    if (magnitude == 0.0f) {
        return "0";
    }
    // Whole numbers of up to seven digits, the table's every value, need no expansion.
    if (magnitude < 1e7f && magnitude == std::floor(magnitude)) {
        return std::to_string(static_cast<long>(magnitude));
    }
    const DecimalExpansion number = round_to_seven(expand(magnitude));
    const int count = static_cast<int>(number.digits.size());
    const int last_power = number.exponent - (count - 1);
    if (last_power >= -7 && count + last_power <= significant_digits) {
        return fixed_form(number);
    }
    return exponent_form(number);
}

std::string number_item(float value) {
    std::string item(1, value < 0.0f ? '-' : ' ');
    item += number_digits(value);
    item += ' ';
    return item;
}

std::string place_item(int column, std::string_view item) {
    std::string text;
    if (column > 1 && column + static_cast<int>(item.size()) - 1 > line_width) {
        text = "\n";
    }
    text += item;
    return text;
}

std::string place_tab(int column, int tab_column) {
    if (column <= tab_column) {
        return std::string(static_cast<std::size_t>(tab_column - column), ' ');
    }
    std::string text = "\n";
    text.append(static_cast<std::size_t>(tab_column - 1), ' ');
    return text;
}

void append_wrapped(int& column, std::string_view text, std::string_view line_end,
                    std::string& out) {
    // Most writes are short pieces of one line: they go in whole.
    if (column + static_cast<int>(text.size()) - 1 <= line_width &&
        std::none_of(text.begin(), text.end(), [](char c) { return c == '\n'; })) {
        out += text;
        column += static_cast<int>(text.size());
        return;
    }
    for (const char c : text) {
        if (c == '\n') {
            out += line_end;
            column = 1;
            continue;
        }
        if (column > line_width) {
            out += line_end;
            column = 1;
        }
        out += c;
        ++column;
    }
}

} // namespace planner
