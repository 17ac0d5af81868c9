// The keyboard as the BIOS gave it: which bytes ReadKey returns for a key pressed.
// Characters (letters, digits, accented letters) come from the window system's text input;
// the keys below, and Ctrl or left Alt with a letter, come from key-down events.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

struct BiosKey {
    const char* name;  // as scripts and the README name it
    int usb_usage;     // the key's USB HID usage, which is also SDL's scan code
    std::uint8_t code; // the first byte ReadKey returns: a character, or 0 for an extended key
    std::uint8_t scan; // for an extended key, the byte that follows
};

extern const std::array<BiosKey, 27> bios_keys;

// The scan code that follows the 0 of Alt+letter, or 0 when `letter` is not a letter.
std::uint8_t alt_letter_scan(char letter);

// What a key-down gives, from the key's USB usage and the letter the keyboard layout puts on
// it (0 when none). Ctrl+letter gives 1 to 26, left Alt+letter 0 and the letter's scan code;
// a character key without them gives nothing here (its character arrives as text).
std::vector<std::uint8_t> key_down_bytes(int usb_usage, char letter, bool ctrl, bool left_alt);

// The bytes of a key named as in scripts: "F1", "Esc", "Enter", "Up", "Alt+X", "Ctrl+S"
// (names compare without regard to case); empty when there is no such key.
std::vector<std::uint8_t> key_bytes_by_name(std::string_view name);

} // namespace host
