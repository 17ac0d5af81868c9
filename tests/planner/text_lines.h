// Planner output split into its lines, for tests that compare it line for line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace planner_test {

// The lines of `text` without their ends; the text after the last line end is the last line.
inline std::vector<std::string> lines_of(const std::string& text,
                                         std::string_view line_end = "\n") {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find(line_end); end != std::string::npos;
         end = text.find(line_end, start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + line_end.size();
    }
    lines.push_back(text.substr(start));
    return lines;
}

} // namespace planner_test
