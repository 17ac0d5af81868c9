#include "installer/command_interpreter.h"

#include "installer/archive_unpack.h"
#include "installer/program_start.h"

#include <system_error>

namespace installer {

namespace fs = std::filesystem;

namespace {

int make_directory(const std::string& dos_path, const InterpreterContext& context,
                   std::ostream& messages) {
    const fs::path folder = host::map_dos_path(context.drives, dos_path);
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder, error))) {
        messages << "Unable to create directory " << dos_path << " (" << folder.string()
                 << "): it already exists\n";
        return 1;
    }
    fs::create_directory(folder, error);
    if (error) {
        messages << "Unable to create directory " << dos_path << " (" << folder.string()
                 << "): " << error.message() << "\n";
        return 1;
    }
    return 0;
}

int change_drive(const std::string& drive, std::ostream& messages) {
    if (drive != "c:" && drive != "C:") {
        messages << "Invalid drive specification " << drive << ": only drive C: exists\n";
        return 1;
    }
    return 0;
}

int change_directory(const std::string& dos_path, const InterpreterContext& context,
                     std::ostream& messages) {
    std::error_code error;
    const fs::path folder = host::map_dos_path(context.drives, dos_path);
    if (!fs::is_directory(folder, error)) {
        messages << "Invalid directory " << dos_path << " (" << folder.string() << ")\n";
        return 1;
    }
    return 0;
}

int unpack(const std::vector<std::string>& arguments, const InterpreterContext& context,
           std::ostream& messages) {
    const fs::path archive = host::map_dos_path(context.drives, arguments[0]);
    const fs::path destination =
        arguments.size() > 1 ? host::map_dos_path(context.drives, arguments[1]) : fs::path(".");
    const UnpackResult result = unpack_archive(archive, destination, messages);
    return unpack_succeeded(result) ? 0 : 1;
}

int start_program(const std::vector<std::string>& words, const InterpreterContext& context,
                  std::ostream& messages) {
    std::vector<fs::path> folders{context.own_folder, fs::path(".")};
    const std::vector<fs::path> path = path_folders();
    folders.insert(folders.end(), path.begin(), path.end());
    const std::optional<fs::path> program = find_program(words.front(), folders);
    if (!program) {
        messages << "Bad command or file name: " << words.front() << "\n";
        return 1;
    }
    const ProgramRun run = run_program(
        program->string(), std::vector<std::string>(words.begin() + 1, words.end()), std::nullopt);
    if (!run.started) {
        messages << "Cannot start " << program->string() << ": " << run.problem << "\n";
        return 1;
    }
    return run.exit_code;
}

} // namespace

int run_interpreter_command(const InterpreterCommand& command, const InterpreterContext& context,
                            std::ostream& messages) {
    switch (command.kind) {
    case CommandKind::echo_off:
        return 0;
    case CommandKind::make_directory:
        return make_directory(command.arguments[0], context, messages);
    case CommandKind::change_drive:
        return change_drive(command.arguments[0], messages);
    case CommandKind::change_directory:
        return change_directory(command.arguments[0], context, messages);
    case CommandKind::unpack:
        return unpack(command.arguments, context, messages);
    case CommandKind::start_program:
        return start_program(command.arguments, context, messages);
    case CommandKind::not_understood:
        break;
    }
    messages << "Bad command: " << command.problem << "\n";
    return 1;
}

} // namespace installer
