// The commands noctilv8-command understands: exactly those the installer sends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace installer {

enum class CommandKind {
    echo_off,         // echo off
    make_directory,   // md PATH
    change_drive,     // c: (the argument is the drive)
    change_directory, // cd PATH
    unpack,           // pkunzip ARCHIVE [DEST]
    start_program,    // NAME[.exe] [ARGUMENTS]
    not_understood,
};

struct InterpreterCommand {
    CommandKind kind = CommandKind::not_understood;
    std::vector<std::string> arguments; // paths, or the program name then its arguments
    std::string problem;                // why the command is not understood
};

// The command text after "/C " taken from the interpreter's arguments; nothing when the
// arguments do not start with /C.
bool command_text_from_arguments(const std::vector<std::string>& arguments, std::string& text);

InterpreterCommand parse_command(std::string_view text);

} // namespace installer
