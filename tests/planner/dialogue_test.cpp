#include "planner/dialogue.h"

#include "host/cp437.h"
#include "planner/results_output.h"
#include "tests/planner/text_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using planner_test::lines_of;

struct DialogueRun {
    int status = -1;
    std::vector<std::string> lines; // the screen, the answers shown behind their prompts
    planner::PrinterSpool printer;
};

DialogueRun run_dialogue(const std::vector<std::string>& answers) {
    planner::PlannerState state = planner::start_planner();
    planner::PlannerScreen screen;
    screen.answers = answers;
    DialogueRun run;
    run.printer.in_memory = true;
    run.status = planner::run_planner(state, screen, run.printer);
    run.lines = lines_of(screen.transcript);
    return run;
}

const std::string quit_prompt =
    std::string(19, ' ') + "ENTER 'Q' TO QUIT OR <RETURN> TO CONTINUE  ? ";

// Every answer up to the locator, for the sample date and radiant.
std::vector<std::string> sample_answers(const std::string& output_choice,
                                        const std::string& locator) {
    return {"", "GEMINIDS", output_choice, "14", "12", "1998", "112", "33", locator};
}

std::vector<std::string> with(std::vector<std::string> answers,
                              const std::vector<std::string>& more) {
    answers.insert(answers.end(), more.begin(), more.end());
    return answers;
}

TEST(Dialogue, OnePassFromFrameToContinuePrompt) {
    const DialogueRun run = run_dialogue(with(sample_answers("D", "KO10AA"), {"", "Q"}));
    EXPECT_EQ(run.status, 0);
    std::string top = host::cp437("╔");
    std::string side = host::cp437("║") + std::string(78, ' ') + host::cp437("║");
    std::string bottom = host::cp437("╚");
    for (int i = 0; i < 78; ++i) {
        top += host::cp437("═");
        bottom += host::cp437("═");
    }
    top += host::cp437("╗");
    bottom += host::cp437("╝");
    std::string title = side;
    title.replace(24, 33, "M E T E O R    -    S C A T T E R");
    std::string subtitle = side;
    subtitle.replace(17, 47, "CALCULATE THE CHANCES TO MAKE A GOOD MS CONTACT");

    const std::vector<std::string> expected_start{
        top,
        side,
        title,
        side,
        subtitle,
        side,
        bottom,
        "",
        quit_prompt,
        "WHAT IS THE NAME OF THE SHOWER  ? GEMINIDS",
        "DO YOU WANT TO <P>RINT OR <D>ISPLAY THE DATAS ? D",
        "        DAY : ? 14",
        "      MONTH : 12",
        "YEAR (YYYY) : ? 1998",
        "WHAT IS THE R.A. (IN DEGREES) ? 112",
        "WHAT IS THE DEC ? 33",
        "WW/EU - LOCATOR OF SKED STATION ? KO10AA",
    };
    ASSERT_GT(run.lines.size(), expected_start.size() + 30);
    EXPECT_EQ(std::vector<std::string>(run.lines.begin(), run.lines.begin() + 17), expected_start);

    // The results as the results writer gives them for the built-in home position.
    planner::PlannerState state = planner::start_planner();
    state.day = 14;
    state.month = 12;
    state.year = 1998;
    state.sky.right_ascension_deg = 112;
    state.sky.declination_rad = 33 * planner::radians_per_degree;
    state.locator = "KO10AA";
    state.sked = planner::decode_maidenhead("KO10AA");
    planner::PlannerScreen results;
    planner::write_results(state, results, nullptr);
    const std::vector<std::string> result_lines = lines_of(results.transcript);
    for (std::size_t i = 0; i + 1 < result_lines.size(); ++i) {
        EXPECT_EQ(run.lines[17 + i], result_lines[i]) << "result line " << i;
    }
    const std::size_t after = 17 + result_lines.size() - 1;
    EXPECT_EQ(run.lines[after], " PRESS <RETURN> TO CONTINUE  ? ");
    // The next pass: the frame again, then the quit question answered Q.
    EXPECT_EQ(run.lines[after + 1], top);
    EXPECT_EQ(run.lines[after + 9], quit_prompt + "Q");
    EXPECT_EQ(run.printer.jobs_started, 0) << "the printer receives nothing without P";
    EXPECT_EQ(run.printer.printed, "");
}

TEST(Dialogue, QuitAnswers) {
    struct Case {
        const char* answer;
        bool quits;
    };
    const Case cases[] = {{"q", true},   {"Q", true},     {" Q", true}, {"\"Q\"", true},
                          {"Q  ", true}, {"QUIT", false}, {"", false},  {"x", false}};
    for (const Case& c : cases) {
        const DialogueRun run = run_dialogue({c.answer});
        EXPECT_EQ(run.status, 0) << "case=" << c.answer;
        EXPECT_EQ(run.lines[8], quit_prompt + c.answer) << "case=" << c.answer;
        if (c.quits) {
            EXPECT_EQ(run.lines.size(), 10u) << "case=" << c.answer;
        } else {
            EXPECT_EQ(run.lines.at(9), "WHAT IS THE NAME OF THE SHOWER  ? ") << "case=" << c.answer;
        }
    }
}

// The screen lines after the quit question for answers that end with the input.
std::vector<std::string> dialogue_after_quit(const std::vector<std::string>& answers) {
    const DialogueRun run = run_dialogue(with({""}, answers));
    EXPECT_EQ(run.status, 0);
    return std::vector<std::string>(run.lines.begin() + 9, run.lines.end());
}

TEST(Dialogue, RefusedAnswersAreAskedAgain) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;
        std::vector<std::string> screen;
    };
    const std::string shower = "WHAT IS THE NAME OF THE SHOWER  ? ";
    const std::string output = "DO YOU WANT TO <P>RINT OR <D>ISPLAY THE DATAS ? ";
    const std::string day = "        DAY : ? ";
    const std::string month = "      MONTH : ";
    const std::string year = "YEAR (YYYY) : ? ";
    const std::string locator = "WW/EU - LOCATOR OF SKED STATION ? ";
    const std::string redo = "?Redo from start";
    const Case cases[] = {
        {"comma in a shower name",
         {"ALPHA, BETA", "\"ALPHA, BETA\"", "D"},
         {shower + "ALPHA, BETA", redo, shower + "\"ALPHA, BETA\"", output + "D", day}},
        {"day 12,5 then empty",
         {"G", "D", "12,5", ""},
         {shower + "G", output + "D", day + "12,5", redo, day, month}},
        {"month outside the table",
         {"G", "D", "1", "13", "0", "12.5", "12"},
         {shower + "G", output + "D", day + "1", month + "13", redo, month + "0", redo,
          month + "12.5", redo, month + "12", year}},
        {"overflow",
         {"G", "D", "1E999"},
         {shower + "G", output + "D", day + "1E999", "Overflow", redo, day}},
        {"locator lengths",
         {"G", "D", "14", "12", "1998", "112", "33", "AB12", "AB12CDE", "", "AA01K"},
         {shower + "G", output + "D", day + "14", month + "12", year + "1998",
          "WHAT IS THE R.A. (IN DEGREES) ? 112", "WHAT IS THE DEC ? 33", locator + "AB12",
          locator + "AB12CDE", locator, locator + "AA01K", redo, locator}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialogue_after_quit(c.answers), c.screen) << "case=" << c.name;
    }
}

TEST(Dialogue, LocatorWithTrailingSpaceAndQraAreAccepted) {
    for (const char* locator : {"KO10AA ", "AA01A"}) {
        const DialogueRun run = run_dialogue(sample_answers("D", locator));
        EXPECT_EQ(run.lines[18].rfind("QRB = ", 0), 0u) << "case=" << locator;
        EXPECT_EQ(run.status, 0);
    }
}

TEST(Dialogue, OnlyCapitalPSendsToThePrinter) {
    struct Case {
        const char* choice;
        bool prints;
    };
    const Case cases[] = {{"P", true}, {" P ", true}, {"p", false}, {"PRINT", false}, {"", false}};
    for (const Case& c : cases) {
        const DialogueRun run = run_dialogue(with(sample_answers(c.choice, "KO10AA"), {"", "Q"}));
        EXPECT_EQ(run.printer.jobs_started, c.prints ? 1 : 0) << "case=" << c.choice;
        EXPECT_EQ(run.printer.printed.empty(), !c.prints) << "case=" << c.choice;
        if (c.prints) {
            EXPECT_NE(
                run.printer.printed.find("\r\n    METEOR SCATTER EFFICIENCY FOR THE GEMINIDS\r\n"),
                std::string::npos);
        }
    }
}

TEST(Dialogue, ArithmeticFailuresEndWithTheirMessage) {
    planner::PlannerState state = planner::start_planner();
    // The radiant exactly at the home zenith at hour 0: declination the home latitude, right
    // ascension the local sidereal time.
    state.sky.day_of_year = 348;
    state.sky.sidereal_base_h =
        planner::compute_calendar(state.table, 14, 12, 1998).sidereal_base_h;
    const float zenith_ra =
        15.0f * planner::local_sidereal_time(state.sky, state.home.longitude_deg, 0);
    char ra[32];
    char dec[32];
    std::snprintf(ra, sizeof ra, "%.9g", static_cast<double>(zenith_ra));
    std::snprintf(dec, sizeof dec, "%.9g", planner::built_in_home_latitude_deg);

    struct Case {
        const char* name;
        std::vector<std::string> answers;
        const char* message;
    };
    const Case cases[] = {
        {"radiant at the zenith",
         {"", "G", "P", "14", "12", "1998", ra, dec, "KO10AA"},
         "Division by zero"},
        {"hour angle too large",
         {"", "G", "D", "-3E38", "12", "1998", "3E38", "33", "KO10AA"},
         "Overflow"},
    };
    for (const Case& c : cases) {
        const DialogueRun run = run_dialogue(c.answers);
        EXPECT_EQ(run.status, 1) << "case=" << c.name;
        ASSERT_GE(run.lines.size(), 2u);
        EXPECT_EQ(run.lines[run.lines.size() - 2], c.message) << "case=" << c.name;
        EXPECT_EQ(run.lines.back(), "");
        // The column header was written before the rows met the failure.
        EXPECT_EQ(run.lines[20].rfind("GMT", 0), 0u) << "case=" << c.name;
    }
}

TEST(Dialogue, ContinueAnswerIsTakenApartLikeAnyOther) {
    const DialogueRun run = run_dialogue(with(sample_answers("D", "KO10AA"), {"A,B", "ANY"}));
    const std::string prompt = " PRESS <RETURN> TO CONTINUE  ? ";
    std::size_t at = 0;
    while (at < run.lines.size() && run.lines[at] != prompt + "A,B") {
        ++at;
    }
    ASSERT_LT(at + 2, run.lines.size());
    EXPECT_EQ(run.lines[at + 1], "?Redo from start");
    EXPECT_EQ(run.lines[at + 2], prompt + "ANY");
    EXPECT_EQ(run.lines[at + 3].substr(0, 1), host::cp437("╔")) << "the next pass";
}

TEST(Dialogue, EndOfInputAtAnyPromptEndsCleanly) {
    const std::vector<std::string> all = with(sample_answers("P", "KO10AA"), {""});
    for (std::size_t given = 0; given <= all.size(); ++given) {
        const DialogueRun run =
            run_dialogue(std::vector<std::string>(all.begin(), all.begin() + given));
        EXPECT_EQ(run.status, 0) << "case=" << given;
    }
}

} // namespace
