// The screen as an indexed PNG file.
#pragma once

#include <string>

namespace host {

struct Screen;

// Writes the screen as an indexed PNG whose 16 palette entries are the EGA/VGA colours, so
// that each pixel's index is its colour number; returns an error message, empty when written.
std::string write_screenshot_png(const Screen& screen, const std::string& path);

} // namespace host
