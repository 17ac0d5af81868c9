// pkunzip on any archive: its plan keeps every entry inside the destination and within the
// limits, and unpacking writes nothing outside the destination folder. Files are limited to
// 1 MiB here so that an entry that unpacks large stops early.
#include "installer/archive_unpack.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/work_folder.h"

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

fs::path work_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    work_folder = fuzz::make_work_folder("archive");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1u << 20;
    setrlimit(RLIMIT_FSIZE, &limit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The plan from the directory alone: what it would unpack stays inside and within limits.
    const installer::UnpackPlan plan = installer::plan_archive(
        std::string_view(reinterpret_cast<const char*>(data), size), std::uint64_t{1} << 40);
    if (plan.refusal.empty()) {
        FUZZ_CHECK(plan.declared_bytes <= installer::largest_unpacked_bytes);
        for (const installer::PlannedEntry& entry : plan.entries) {
            if (entry.refusal.empty()) {
                FUZZ_CHECK(entry.parts.size() <= installer::deepest_folders + 1);
                for (const std::string& part : entry.parts) {
                    FUZZ_CHECK(!part.empty() && part != "." && part != "..");
                }
            }
        }
    }

    const fs::path archive = work_folder / "files.zip";
    const fs::path destination = work_folder / "dest";
    fs::remove_all(destination);
    fs::create_directory(destination);
    std::ofstream(archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::ostringstream messages;
    const installer::UnpackResult result =
        installer::unpack_archive(archive, destination, messages);
    FUZZ_CHECK(result.archive_read || result.files_written == 0);
    for (const fs::directory_entry& entry : fs::directory_iterator(work_folder)) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(name == "files.zip" || name == "dest");
    }
    return 0;
}
