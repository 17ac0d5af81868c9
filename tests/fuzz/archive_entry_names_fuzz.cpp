// Archive entry names: a name that is taken leads to folder and file names that stay inside
// the destination, whatever bytes it holds.
#include "installer/archive_unpack.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const auto parts = installer::entry_path_parts(name);
    if (!parts) {
        return 0;
    }
    const std::filesystem::path destination = "/destination";
    std::filesystem::path path = destination;
    for (const std::string& part : *parts) {
        FUZZ_CHECK(!part.empty() && part != "." && part != "..");
        FUZZ_CHECK(part.find('/') == std::string::npos && part.find('\\') == std::string::npos);
        path /= part;
    }
    const std::filesystem::path relative = path.lexically_normal().lexically_relative(destination);
    FUZZ_CHECK(relative.empty() || *relative.begin() != "..");
    return 0;
}
