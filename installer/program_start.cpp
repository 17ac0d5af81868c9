#include "installer/program_start.h"

#include "installer/dos_names.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace installer {

namespace fs = std::filesystem;

namespace {

// Ignores SIGINT and SIGQUIT for its lifetime, as a waiting command interpreter does.
struct InterruptsIgnored {
    struct sigaction old_interrupt {};
    struct sigaction old_quit {};
    InterruptsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &old_interrupt);
        sigaction(SIGQUIT, &ignore, &old_quit);
    }
    ~InterruptsIgnored() {
        sigaction(SIGINT, &old_interrupt, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
    }
    InterruptsIgnored(const InterruptsIgnored&) = delete;
    InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;
};

} // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                       const std::optional<fs::path>& working_directory) {
    ProgramRun run;
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (working_directory) {
        posix_spawn_file_actions_addchdir_np(&actions, working_directory->c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    const InterruptsIgnored interrupts_ignored;
    pid_t pid = 0;
    const bool search_path = program.find('/') == std::string::npos;
    const int error = program.empty()
                          ? ENOENT
                          : (search_path ? posix_spawnp : posix_spawn)(
                                &pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        run.problem = std::strerror(error);
        return run;
    }
    run.started = true;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.exit_code = 1;
            return run;
        }
    }
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

fs::path own_program_folder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

std::optional<fs::path> find_program(const std::string& name,
                                     const std::vector<fs::path>& folders) {
    // A bare name only: a path could lead to any program outside the searched folders.
    if (name.find_first_of("/\\:") != std::string::npos) {
        return std::nullopt;
    }
    std::string wanted = name;
    if (wanted.size() > 4 && same_dos_name(wanted.substr(wanted.size() - 4), ".exe")) {
        wanted.resize(wanted.size() - 4);
    }
    for (const fs::path& folder : folders) {
        const fs::path candidate = folder / existing_name_in(folder, wanted);
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) {
            return fs::absolute(candidate, error).lexically_normal();
        }
    }
    return std::nullopt;
}

std::vector<fs::path> path_folders() {
    std::vector<fs::path> folders;
    const char* path = std::getenv("PATH");
    const std::string text = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        const std::size_t end = std::min(text.find(':', start), text.size());
        const std::string entry = text.substr(start, end - start);
        folders.emplace_back(entry.empty() ? fs::path(".") : fs::path(entry));
        start = end + 1;
    }
    return folders;
}

} // namespace installer
