#include "installer/program_options.h"

#include <iostream>
#include <string>

namespace installer {

std::optional<int> answer_information_option(int argc, char** argv, std::string_view program,
                                             std::string_view help_text) {
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string option = argv[1];
    if (option == "--help") {
        std::cout << help_text;
        return 0;
    }
    if (option == "--version") {
        std::cout << program << " " << NOCTIL_VERSION << "\n";
        return 0;
    }
    return std::nullopt;
}

} // namespace installer
