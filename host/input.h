// Pointer and keyboard, as the mouse driver and the BIOS gave them.
#pragma once

#include <array>
#include <cstdint>

namespace host {

struct Platform;

// Position in screen pixels and the button word: bit 0 left, bit 1 right, bit 2 middle.
struct PointerState {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t buttons = 0;
};

struct PointerDevice {
    int visible_counter = -1; // the driver's counter: shown while it is 0
    PointerState state{};
};

// The BIOS type-ahead buffer: bytes as ReadKey returns them (0 then the scan code for an
// extended key); a key that does not fit is dropped, as the BIOS did.
struct KeyBuffer {
    static constexpr int capacity = 16;
    std::array<std::uint8_t, 2 * capacity> bytes{};
    int head = 0;
    int count = 0;
};

void show_pointer(Platform& platform);
void hide_pointer(Platform& platform);
PointerState poll_pointer(Platform& platform);
void move_pointer(Platform& platform, int x, int y);

// Does not wait. Pumps window events and scripted input.
bool key_pressed(Platform& platform);
// Waits for a key; one byte per call.
std::uint8_t read_key(Platform& platform);

} // namespace host
