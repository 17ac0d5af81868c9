#include "host/key_table.h"

#include <cctype>

namespace host {

const std::array<BiosKey, 27> bios_keys = {{
    {"Enter", 0x28, 13, 0}, {"Enter", 0x58, 13, 0}, // main and keypad Enter
    {"Esc", 0x29, 27, 0},   {"Backspace", 0x2A, 8, 0}, {"Tab", 0x2B, 9, 0},   {"F1", 0x3A, 0, 59},
    {"F2", 0x3B, 0, 60},    {"F3", 0x3C, 0, 61},       {"F4", 0x3D, 0, 62},   {"F5", 0x3E, 0, 63},
    {"F6", 0x3F, 0, 64},    {"F7", 0x40, 0, 65},       {"F8", 0x41, 0, 66},   {"F9", 0x42, 0, 67},
    {"F10", 0x43, 0, 68},   {"F11", 0x44, 0, 133},     {"F12", 0x45, 0, 134}, {"Ins", 0x49, 0, 82},
    {"Home", 0x4A, 0, 71},  {"PgUp", 0x4B, 0, 73},     {"Del", 0x4C, 0, 83},  {"End", 0x4D, 0, 79},
    {"PgDn", 0x4E, 0, 81},  {"Right", 0x4F, 0, 77},    {"Left", 0x50, 0, 75}, {"Down", 0x51, 0, 80},
    {"Up", 0x52, 0, 72},
}};

namespace {

// Scan codes of the letter keys A to Z on the PC keyboard.
constexpr std::array<std::uint8_t, 26> letter_scans = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, // A to M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, // N to Z
};

int letter_index(char letter) {
    const int upper = std::toupper(static_cast<unsigned char>(letter));
    return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> bytes_of(const BiosKey& key) {
    if (key.code == 0) {
        return {0, key.scan};
    }
    return {key.code};
}

} // namespace

std::uint8_t alt_letter_scan(char letter) {
    const int i = letter_index(letter);
    return i < 0 ? 0 : letter_scans[static_cast<std::size_t>(i)];
}

std::vector<std::uint8_t> key_down_bytes(int usb_usage, char letter, bool ctrl, bool left_alt) {
    for (const BiosKey& key : bios_keys) {
        if (key.usb_usage == usb_usage) {
            return bytes_of(key);
        }
    }
    const int i = letter_index(letter);
    if (i < 0 || ctrl == left_alt) {
        return {}; // a plain key types through text input; Ctrl+Alt is AltGr on some systems
    }
    if (ctrl) {
        return {static_cast<std::uint8_t>(i + 1)};
    }
    return {0, letter_scans[static_cast<std::size_t>(i)]};
}

std::vector<std::uint8_t> key_bytes_by_name(std::string_view name) {
    for (const BiosKey& key : bios_keys) {
        if (same_name(name, key.name)) {
            return bytes_of(key);
        }
    }
    for (const std::string_view prefix : {"Alt+", "Ctrl+"}) {
        if (name.size() == prefix.size() + 1 && same_name(name.substr(0, prefix.size()), prefix) &&
            letter_index(name.back()) >= 0) {
            return key_down_bytes(0, name.back(), prefix == "Ctrl+", prefix == "Alt+");
        }
    }
    return {};
}

} // namespace host
