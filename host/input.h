// Pointer and keyboard, as the mouse driver and the BIOS gave them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace host {

struct Platform;

// Position in screen pixels and the button word: bit 0 left, bit 1 right, bit 2 middle.
struct PointerState {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t buttons = 0;
};

struct PointerDevice {
    int visible_counter = -1; // shown while it is 0; -1 after a hide (see show_pointer)
    PointerState state{};
};

// The BIOS type-ahead buffer: a ring of bytes as ReadKey returns them (0 then the scan code
// for an extended key), room for 16 keys; a key that does not fit is dropped, as the BIOS did.
struct KeyBuffer {
    static constexpr int capacity = 16;
    std::array<std::uint8_t, 2 * capacity> bytes{};
    int head = 0;  // byte read next
    int count = 0; // bytes waiting
};

// Puts one key in the buffer: a character, or 0 and a scan code; false when it is full.
bool push_key(KeyBuffer& keys, std::uint8_t code, std::uint8_t scan = 0);
// Puts bytes as ReadKey returns them (0 and a scan code make one extended key).
void push_key_bytes(KeyBuffer& keys, std::span<const std::uint8_t> bytes);
// Keys waiting, an extended key counting once.
int keys_waiting(const KeyBuffer& keys);
bool key_waiting(const KeyBuffer& keys);
// The next byte as ReadKey returns it; 0 when nothing waits.
std::uint8_t pop_key_byte(KeyBuffer& keys);

void show_pointer(Platform& platform);
void hide_pointer(Platform& platform);
bool pointer_visible(const PointerDevice& pointer);
PointerState poll_pointer(Platform& platform);
void move_pointer(Platform& platform, int x, int y);

// Does not wait. Runs the script's due commands and pumps window events; on the virtual clock
// a test that finds no key lets a millisecond of simulated time pass when no simulated time
// has passed since the previous test (a screen waiting for a key).
bool key_pressed(Platform& platform);
// Waits for a key; one byte per call. Gives Esc when the program is asked to quit meanwhile.
std::uint8_t read_key(Platform& platform);

} // namespace host
