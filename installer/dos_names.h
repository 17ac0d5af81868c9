// File names compared as DOS compares them: without regard to the letter case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace installer {

bool same_dos_name(std::string_view a, std::string_view b);

// The name of the entry of `folder` that matches `name` without regard to case (an exact
// match first), or `name` itself when none does.
std::string existing_name_in(const std::filesystem::path& folder, const std::string& name);

} // namespace installer
