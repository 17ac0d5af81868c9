// --help and --version, the only options the installer and its interpreter take.
#pragma once

#include <optional>
#include <string_view>

namespace installer {

// When the first argument is --help or --version, writes the answer to standard output and
// returns the exit code (0); otherwise nothing.
std::optional<int> answer_information_option(int argc, char** argv, std::string_view program,
                                             std::string_view help_text);

} // namespace installer
