#include "planner/answer_parsing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using planner::AnswerOutcome;

TEST(AnswerParsing, TextAnswers) {
    struct Case {
        std::string line;
        AnswerOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {"GEMINIDS", AnswerOutcome::value, "GEMINIDS"},
        {"  \t Q", AnswerOutcome::value, "Q"},
        {"KO10AA ", AnswerOutcome::value, "KO10AA"},
        {"", AnswerOutcome::value, ""},
        {"   ", AnswerOutcome::value, ""},
        {"Eta Aquarids", AnswerOutcome::value, "Eta Aquarids"},
        {"ALPHA, BETA", AnswerOutcome::redo, ""},
        {"\"ALPHA, BETA\"", AnswerOutcome::value, "ALPHA, BETA"},
        {" \"  padded  \"  ", AnswerOutcome::value, "  padded  "},
        {"\"QUOTED\" TAIL", AnswerOutcome::redo, ""},
        {"\"UNCLOSED, STILL", AnswerOutcome::value, "UNCLOSED, STILL"},
        {"p", AnswerOutcome::value, "p"},
        {"\x01\x1b[2J\xff", AnswerOutcome::value, "\x01\x1b[2J\xff"},
        {std::string(10000, 'x'), AnswerOutcome::value, nullptr},
    };
    for (const Case& c : cases) {
        const planner::TextAnswer answer = planner::parse_text_answer(c.line);
        EXPECT_EQ(answer.outcome, c.outcome) << "case=" << c.line.substr(0, 20);
        if (c.outcome == AnswerOutcome::value) {
            EXPECT_EQ(answer.text, c.text != nullptr ? std::string(c.text) : c.line)
                << "case=" << c.line.substr(0, 20);
        }
    }
}

TEST(AnswerParsing, NumberAnswers) {
    struct Case {
        std::string line;
        AnswerOutcome outcome;
        float value;
    };
    const Case cases[] = {
        {"14", AnswerOutcome::value, 14},
        {"  -12.5  ", AnswerOutcome::value, -12.5f},
        {"", AnswerOutcome::value, 0},
        {"+.5", AnswerOutcome::value, 0.5f},
        {"1.5E-8", AnswerOutcome::value, 1.5e-8f},
        {"2D3", AnswerOutcome::value, 2000},
        {"1E", AnswerOutcome::value, 1},
        {"-.", AnswerOutcome::value, 0},
        {"1E-999", AnswerOutcome::value, 0},
        {"12,5", AnswerOutcome::redo, 0},
        {"12 5", AnswerOutcome::redo, 0},
        {"12A", AnswerOutcome::redo, 0},
        {"ABC", AnswerOutcome::redo, 0},
        {"1e5", AnswerOutcome::redo, 0},
        {"\"12\"", AnswerOutcome::redo, 0},
        {"--1", AnswerOutcome::redo, 0},
        {"1.2.3", AnswerOutcome::redo, 0},
        {"\x01", AnswerOutcome::redo, 0},
        {"\xe9t\xe9", AnswerOutcome::redo, 0},
        {"1E999", AnswerOutcome::overflow, 0},
        {"-1D39", AnswerOutcome::overflow, 0},
        {"4E38", AnswerOutcome::overflow, 0},
        {"3E38", AnswerOutcome::value, 3e38f},
        {std::string(10000, '9'), AnswerOutcome::overflow, 0},
        {"1" + std::string(10000, ' '), AnswerOutcome::value, 1},
        {"0." + std::string(10000, '0') + "1E10000", AnswerOutcome::value, 0.1f},
    };
    for (const Case& c : cases) {
        const planner::NumberAnswer answer = planner::parse_number_answer(c.line);
        EXPECT_EQ(answer.outcome, c.outcome) << "case=" << c.line.substr(0, 20);
        if (c.outcome == AnswerOutcome::value) {
            EXPECT_FLOAT_EQ(answer.value, c.value) << "case=" << c.line.substr(0, 20);
        }
    }
}

TEST(AnswerParsing, NumbersOutsideTheirRangeAreRefused) {
    using planner::NumberKind;
    struct Case {
        NumberKind kind;
        float value;
        bool in_range;
    };
    const Case cases[] = {
        {NumberKind::right_ascension, -0.001f, false},
        {NumberKind::right_ascension, 0, true},
        {NumberKind::right_ascension, 360, true},
        {NumberKind::right_ascension, 360.01f, false},
        {NumberKind::declination, -90.01f, false},
        {NumberKind::declination, -90, true},
        {NumberKind::declination, 90, true},
        {NumberKind::declination, 90.01f, false},
        {NumberKind::month, 12.4f, true},
        {NumberKind::month, 12.5f, false},
        {NumberKind::any, -3e38f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planner::number_in_range(c.kind, c.value), c.in_range)
            << "kind=" << static_cast<int>(c.kind) << " value=" << c.value;
    }
}

} // namespace
