#include "tests/installer/installer_fixture.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zip.h>

extern char** environ;

namespace installer_test {

namespace fs = std::filesystem;

std::map<std::string, StoredEntry> read_archive(const fs::path& archive_path) {
    std::map<std::string, StoredEntry> entries;
    zip_t* archive = zip_open(archive_path.c_str(), ZIP_RDONLY, nullptr);
    if (archive == nullptr) {
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        StoredEntry entry;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            entry.mode = (attributes >> 16) & 0777u;
        }
        if (zip_file_t* file = zip_fopen_index(archive, index, 0); file != nullptr) {
            char buffer[4096];
            zip_int64_t count = 0;
            while ((count = zip_fread(file, buffer, sizeof buffer)) > 0) {
                entry.content.append(buffer, static_cast<std::size_t>(count));
            }
            zip_fclose(file);
        }
        entries[zip_get_name(archive, index, 0)] = entry;
    }
    zip_discard(archive);
    return entries;
}

fs::path program_path(const std::string& name) {
    return fs::path(NOCTIL_BINARY_DIR) / "installer" / name;
}

fs::path dist_folder() {
    return fs::path(NOCTIL_BINARY_DIR) / "dist";
}

ProgramOutput run_in(const fs::path& folder, const fs::path& program,
                     const std::vector<std::string>& arguments, const std::string& input,
                     const std::vector<EnvSetting>& environment) {
    const TempFolder streams;
    write_file(streams.path / "in", input);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        bool replaced = false;
        for (const EnvSetting& setting : environment) {
            replaced = replaced || variable.starts_with(setting.name + "=");
        }
        if (!replaced) {
            variables.push_back(variable);
        }
    }
    for (const EnvSetting& setting : environment) {
        if (setting.value) {
            variables.push_back(setting.name + "=" + *setting.value);
        }
    }
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, (streams.path / "in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (streams.path / "out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (streams.path / "err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ProgramOutput output;
    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        output.err = "cannot start " + program.string();
        return output;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    output.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    output.out = read_file(streams.path / "out");
    output.err = read_file(streams.path / "err");
    return output;
}

} // namespace installer_test
