// Everything the host gives a program: screen, window, pointer, keys, speaker, clock, files,
// console, scripted input and the COM ports, in one record passed by reference.
#pragma once

#include "host/clock.h"
#include "host/display.h"
#include "host/dos_files.h"
#include "host/input.h"
#include "host/modem_lines.h"
#include "host/options.h"
#include "host/screen.h"
#include "host/script.h"
#include "host/sound.h"
#include "host/text_console.h"

#include <string>

namespace host {

struct Platform {
    HostOptions options;
    Screen screen;
    Display display;
    PointerDevice pointer;
    KeyBuffer keys;
    PollPacing polls;
    Speaker speaker;
    Clock clock;
    DriveMap drives;
    Script script;
    TextConsole console;
    ModemPorts ports;
    bool input_ended = false; // the recorded input has run out: end as the quit command does
};

// Sets up clock, drive mapping, script, signals and the display from the options; returns a
// message (and the program should exit non-zero) when something cannot be used.
std::string open_platform(Platform& platform, const HostOptions& options);
// Writes the screenshot asked for, closes the window and stops the sound.
void close_platform(Platform& platform);

// The window was closed, or SIGINT or SIGTERM arrived: the program should end as its own
// quit command does.
bool quit_requested(Platform& platform);

} // namespace host
