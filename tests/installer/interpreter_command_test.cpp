#include "installer/interpreter_command.h"

#include <gtest/gtest.h>

using installer::CommandKind;

TEST(ParseCommand, UnderstandsExactlyTheInstallersCommands) {
    struct Case {
        const char* text;
        CommandKind kind;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"echo off", CommandKind::echo_off, {}},
        {"ECHO Off", CommandKind::echo_off, {}},
        {"echo hello", CommandKind::not_understood, {}},
        {"md c:\\NOCTILV8\\DATAS", CommandKind::make_directory, {"c:\\NOCTILV8\\DATAS"}},
        {"  MD   c:\\NOCTILV8  ", CommandKind::make_directory, {"c:\\NOCTILV8"}},
        {"md", CommandKind::not_understood, {}},
        {"md a b", CommandKind::not_understood, {}},
        {"c:", CommandKind::change_drive, {"c:"}},
        {"A:", CommandKind::change_drive, {"A:"}},
        {"c: x", CommandKind::not_understood, {}},
        {"cd c:\\NOCTILV8", CommandKind::change_directory, {"c:\\NOCTILV8"}},
        {"cd", CommandKind::not_understood, {}},
        {"pkunzip files.zip c:\\NOCTILV8\\", CommandKind::unpack, {"files.zip", "c:\\NOCTILV8\\"}},
        {"pkunzip files.zip", CommandKind::unpack, {"files.zip"}},
        {"pkunzip", CommandKind::not_understood, {}},
        {"pkunzip a b c", CommandKind::not_understood, {}},
        {"NOCTILV8.exe", CommandKind::start_program, {"NOCTILV8.exe"}},
        {"msplan now", CommandKind::start_program, {"msplan", "now"}},
        {"", CommandKind::not_understood, {}},
        {" \t ", CommandKind::not_understood, {}},
    };
    for (const Case& c : cases) {
        const installer::InterpreterCommand command = installer::parse_command(c.text);
        EXPECT_EQ(command.kind, c.kind) << "case=" << c.text;
        EXPECT_EQ(command.arguments, c.arguments) << "case=" << c.text;
        EXPECT_EQ(command.problem.empty(), c.kind != CommandKind::not_understood)
            << "case=" << c.text;
    }
}

TEST(CommandTextFromArguments, TakesTheTextAfterSlashC) {
    struct Case {
        std::vector<std::string> arguments;
        bool understood;
        const char* text;
    };
    const Case cases[] = {
        {{"/C echo off"}, true, " echo off"},
        {{"/c", "md", "c:\\NOCTILV8"}, true, " md c:\\NOCTILV8"},
        {{"/CNOCTILV8.exe"}, true, "NOCTILV8.exe"},
        {{"echo", "off"}, false, ""},
        {{"/K", "echo off"}, false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(installer::command_text_from_arguments(c.arguments, text), c.understood)
            << "case=" << c.text;
        EXPECT_EQ(text, c.text);
    }
}
