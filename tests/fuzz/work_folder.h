// A temporary folder for the files a harness writes, made once and removed when it exits.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

// Called once, from LLVMFuzzerInitialize; `name` tells the harnesses' folders apart.
inline std::filesystem::path make_work_folder(std::string_view name) {
    static std::filesystem::path folder;
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("noctil-fuzz-" + std::string(name) + "-XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    folder = pattern;
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    });
    return folder;
}

} // namespace fuzz
