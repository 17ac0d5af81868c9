// Presentation of the screen: an SDL window scaled by a whole factor, or nothing (headless).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

struct Platform;
struct Screen;
struct PointerState;
struct SdlWindow; // defined where SDL is used

struct Display {
    bool headless = true;
    int scale = 1;
    std::unique_ptr<SdlWindow> window;
    std::int64_t last_present_us = 0;
    std::uint64_t presented_changes = ~std::uint64_t{0};
    bool close_requested = false;
    // Mouse buttons pressed since the last poll, and those of them already released: a
    // quick click still shows as pressed to one poll.
    std::int16_t unseen_presses = 0;
    std::int16_t release_after_poll = 0;
    // Set by a key-down with Ctrl or left Alt: the text event some systems send after it
    // is not a typed character.
    bool drop_next_text = false;
    // Polls that found nothing, close together in real time: a wait loop, which then yields.
    int quick_empty_polls = 0;
    std::int64_t last_empty_poll_us = 0;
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
// Moves the window system's pointer to a screen position (the mouse driver's function 4).
void warp_window_pointer(Platform& platform, int x, int y);

// The largest whole factor at which the screen fits an area of the desktop.
int largest_scale(int desktop_width, int desktop_height);

// Turns palette indices into 32-bit pixels of the window's format, one row every
// `pitch_bytes`. The pointer is drawn over those pixels only, never into the screen.
void indices_to_pixels(const Screen& screen, const std::array<std::uint32_t, 16>& colors,
                       std::uint32_t* pixels, int pitch_bytes);
void draw_pointer_overlay(const PointerState& pointer, const std::array<std::uint32_t, 16>& colors,
                          std::uint32_t* pixels, int pitch_bytes);

// Writes the screen as an indexed PNG whose pixel indices are the palette indices; returns
// an error message, empty when written.
std::string write_screenshot_png(const Screen& screen, const std::string& path);

} // namespace host
