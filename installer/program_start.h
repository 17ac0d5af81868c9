// Starting other programs directly (never through a shell) and waiting for them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace installer {

struct ProgramRun {
    bool started = false;
    int exit_code = 0;   // the program's exit status; 128 + the signal when one ended it
    std::string problem; // why it could not be started
};

// Starts `program` (a path, or a name looked up in PATH when it holds no '/') with the
// arguments, in `working_directory` when given, and waits for it. The caller ignores
// SIGINT and SIGQUIT meanwhile so that Ctrl-C reaches the started program alone.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::optional<std::filesystem::path>& working_directory);

// The folder that holds the running program.
std::filesystem::path own_program_folder();

// The executable file named `name` in the first of `folders` that holds one, names compared
// without regard to case and a trailing ".exe" dropped (so NOCTILV8.exe finds noctilv8); a
// name holding a path finds nothing.
std::optional<std::filesystem::path>
find_program(const std::string& name, const std::vector<std::filesystem::path>& folders);

// The folders of PATH in order; an empty entry stands for the current folder.
std::vector<std::filesystem::path> path_folders();

} // namespace installer
