// Placeholder bodies until this concern is built; each throws when reached.
#include "host/options.h"
#include <stdexcept>
namespace host {
std::string host_options_help() {
    throw std::logic_error("not built yet: host_options_help");
}
std::optional<std::string> parse_host_options(int argc, char** argv, HostOptions& options,
                                              std::vector<std::string>& rest) {
    (void)argc;
    (void)argv;
    (void)options;
    (void)rest;
    throw std::logic_error("not built yet: parse_host_options");
}
} // namespace host
