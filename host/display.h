// Presentation of the screen: an SDL window scaled by a whole factor, or nothing (headless).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host {

struct Platform;
struct Screen;
struct SdlWindow; // defined where SDL is used

struct Display {
    bool headless = true;
    int scale = 1;
    std::unique_ptr<SdlWindow> window;
    std::int64_t last_present_us = 0;
    std::uint64_t presented_changes = ~std::uint64_t{0};
    bool close_requested = false;
    Display();
    ~Display();
    Display(Display&&) noexcept;
    Display& operator=(Display&&) noexcept;
};

// Opens the window (or nothing when headless); a message when no display can be opened.
std::string open_display(Platform& platform);
void close_display(Platform& platform);
// Reads window events into the key buffer and pointer, and presents the screen when it
// changed (at most 60 frames a second).
void pump_display_events(Platform& platform);

// Writes the screen as an indexed PNG whose pixel indices are the palette indices.
std::string write_screenshot_png(const Screen& screen, const std::string& path);

} // namespace host
