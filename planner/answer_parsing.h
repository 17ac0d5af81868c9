// Taking an answer line apart as the planner's dialogue always has: one text or number item,
// blanks around it, anything else refused.
#pragma once

#include <string>
#include <string_view>

namespace planner {

enum class AnswerOutcome {
    value,
    redo,     // "?Redo from start"
    overflow, // "Overflow", then "?Redo from start"
};

struct TextAnswer {
    AnswerOutcome outcome = AnswerOutcome::redo;
    std::string text;
};

struct NumberAnswer {
    AnswerOutcome outcome = AnswerOutcome::redo;
    float value = 0.0f;
};

// Leading blanks skipped; a text in double quotes runs to the closing quote and may hold
// commas; any other text runs to the end of the line, a comma refusing it, its trailing
// spaces dropped.
TextAnswer parse_text_answer(std::string_view line);

// An optional sign, digits with an optional point, an optional exponent (E or D, a sign,
// digits); the empty answer is 0; beyond single precision is an overflow.
NumberAnswer parse_number_answer(std::string_view line);

// What a number answer stands for, and so which values are refused with "?Redo from start".
enum class NumberKind {
    any,
    month,           // rounds to 1 to 12, a month with an entry in the table of days
    right_ascension, // 0 to 360 degrees
    declination,     // -90 to 90 degrees
};

bool number_in_range(NumberKind kind, float value);

} // namespace planner
