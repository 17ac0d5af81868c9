// The built main screen for drawing tests, and the pixel checks they share.
#pragma once

#include "host/platform.h"
#include "host/screen.h"
#include "station/screens/main_frame.h"
#include "tests/station/headless_station.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace screen_test {

// A headless station with the main screen built on it.
struct BuiltScreen : station_test::HeadlessStation {
    BuiltScreen() {
        host::clear_device(screen());
        station::fill_background(st);
        station::build_main_screen(st);
    }
};

// Bytes as ReadKey hands them out (0 then the scan code for an extended key).
inline void push_keys(host::Platform& platform, const std::vector<std::uint8_t>& bytes) {
    host::push_key_bytes(platform.keys, bytes);
}

inline void hold_pointer(host::Platform& platform, int x, int y, int buttons) {
    platform.pointer.state.x = static_cast<std::int16_t>(x);
    platform.pointer.state.y = static_cast<std::int16_t>(y);
    platform.pointer.state.buttons = static_cast<std::int16_t>(buttons);
}

// Empty when `cp437_text` in `color` stands with its top-left corner at (x, y): every pixel
// the font sets is `color`, and, when `background` is given, every other pixel of its
// cells is `background`. Otherwise the first differing pixel.
inline std::string text_mismatch(const host::Screen& screen, int x, int y, int color,
                                 std::string_view cp437_text, int background = -1) {
    auto scratch = std::make_unique<host::Screen>();
    host::set_color(*scratch, 15);
    host::out_text_xy(*scratch, x, y, cp437_text);
    const int width = 8 * static_cast<int>(cp437_text.size());
    for (int py = y; py < y + 8; ++py) {
        for (int px = x; px < x + width; ++px) {
            if (px < 0 || py < 0 || px >= host::screen_width || py >= host::screen_height) {
                continue;
            }
            const bool ink = host::get_pixel(*scratch, px, py) == 15;
            const int want = ink ? color : background;
            const int got = host::get_pixel(screen, px, py);
            if (want >= 0 && got != want) {
                std::ostringstream out;
                out << "pixel (" << px << ", " << py << ") is " << got << ", expected " << want
                    << (ink ? " (ink)" : " (background)");
                return out.str();
            }
        }
    }
    return {};
}

// Empty when every pixel of x1..x2, y1..y2 is `color`; otherwise the first that is not.
inline std::string span_mismatch(const host::Screen& screen, int x1, int y1, int x2, int y2,
                                 int color) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            const int got = host::get_pixel(screen, x, y);
            if (got != color) {
                std::ostringstream out;
                out << "pixel (" << x << ", " << y << ") is " << got << ", expected " << color;
                return out.str();
            }
        }
    }
    return {};
}

// Empty when the screen at (x, y) holds `picture` pixel for pixel.
inline std::string picture_mismatch(const host::Screen& screen, int x, int y,
                                    const host::Image& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return "empty picture";
    }
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            const int want = picture.pixels[static_cast<std::size_t>(py * picture.width + px)];
            const int got = host::get_pixel(screen, x + px, y + py);
            if (got != want) {
                std::ostringstream out;
                out << "pixel (" << x + px << ", " << y + py << ") is " << got << ", picture has "
                    << want;
                return out.str();
            }
        }
    }
    return {};
}

inline int picture_pixel(const host::Image& picture, int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

} // namespace screen_test
