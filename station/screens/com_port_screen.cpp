// Choosing the interface's serial port, and the screen that reports a missing interface.
#include "station/screens/com_port_screen.h"

#include "host/colors.h"
#include "host/cp437.h"
#include "station/acquisition/live_display.h"
#include "station/core/settings_file.h"
#include "station/screens/buttons.h"
#include "station/screens/main_frame.h"
#include "station/screens/screen_services.h"

#include <array>
#include <string_view>

namespace station {
namespace {

using namespace host::color;

constexpr int uart_error_marker = 9999;
constexpr std::array<std::string_view, 4> port_names{"COM1", "COM2", "COM3", "COM4"};
constexpr std::array<int, 4> port_bases{1016, 760, 1000, 744};

// 1 to 4, or 0 for a name that is none of the four ports.
int port_number(std::string_view name) {
    for (int i = 0; i < 4; ++i) {
        if (name == port_names[static_cast<std::size_t>(i)]) {
            return i + 1;
        }
    }
    return 0;
}

void draw_port_buttons(StationState& st) {
    for (int port = 1; port <= 4; ++port) {
        draw_com_port_button(st, port, false);
    }
}

void write_error_status(StationState& st) {
    write_text(st, 110, 75, black, in_language(st, "ERREUR !", "ERROR !"));
}

// The line asking for the port, which every port screen ends with: in English the Quit hint
// follows it, in French a second line of each screen's own.
void write_port_request(StationState& st, int french_second_x, std::string_view french_second) {
    if (french(st)) {
        write_text(st, 38, 190, red,
                   host::cp437("Sélectionnez le 'port com' où vous avez connecté l'interface "
                               "spéciale "));
        write_text(st, french_second_x, 200, red, host::cp437(french_second));
    } else {
        write_text(st, 38, 190, red,
                   host::cp437("   Select the COM port where you connected the interface of "
                               "NOCTIL"));
        write_text(st, 90, 210, red, host::cp437("                  or press 'QUIT' button"));
    }
}

void write_welcome(StationState& st) {
    if (french(st)) {
        write_text(st, 90, 150, red,
                   host::cp437("              BIENVENUE dans NOCTIL V 8.2 DOS !"));
        write_text(st, 90, 170, red, host::cp437("               Pour cette première utilisation"));
    } else {
        write_text(st, 90, 150, red, host::cp437("                Welcome in NOCTIL V 8.2 DOS !"));
        write_text(st, 90, 170, red, host::cp437("                  For the first use please,"));
    }
    write_port_request(st, 300, "NOCTIL ");
}

void write_prompt(StationState& st) {
    write_port_request(st, 38, "NOCTIL ");
}

void write_error_causes(StationState& st) {
    if (french(st)) {
        write_text(st, 90, 110, red,
                   host::cp437("              ERREUR !  dans NOCTIL V 8.2 DOS !"));
        write_text(st, 38, 130, red,
                   host::cp437("Soit il n'y à pas d'interface sur le port com choisi ?"));
        write_text(st, 38, 150, red, host::cp437("Soit le signal BF est trop faible ?"));
        write_text(st, 38, 170, red, host::cp437("Soit votre machine est trop rapide ?"));
    } else {
        write_text(st, 90, 110, red, host::cp437("                ERROR !  in NOCTIL V 8.2 DOS !"));
        write_text(st, 38, 130, red, host::cp437("NO INTERFACE on your COM port ?"));
        write_text(st, 38, 150, red, host::cp437("NF signal is too low ?"));
        write_text(st, 38, 170, red, host::cp437("Your COMPUTER is too fast (Up to 300 Mhz) ?"));
    }
    write_port_request(st, 38, "NOCTIL  où pressez le bouton 'QUIT'");
}

void put_pointer_at_centre(StationState& st) {
    st.pointer.x = 320;
    st.pointer.y = 300;
    move_pointer(st);
}

bool quit_asked(StationState& st) {
    const std::uint8_t key = st.last_key;
    return key == 16 || key == 45 || key == 27 || clicked(st.pointer, quit_box) || quit_wanted(st);
}

// One key or click chose a port: 1 to 4, or 0.
int port_asked(const StationState& st) {
    for (int port = 1; port <= 4; ++port) {
        if (st.last_key == '0' + port ||
            clicked(st.pointer, com_port_boxes[static_cast<std::size_t>(port - 1)])) {
            return port;
        }
    }
    return 0;
}

void wait_for_port(StationState& st) {
    for (;;) {
        poll_pointer(st);
        if (quit_asked(st)) {
            draw_quit_button(st, true);
            st.pointer.buttons = 0;
            pause_ms(st, 100);
            st.com_port_name = " ";
            st.last_key = 27;
            return;
        }
        if (st.last_key == 19 || clicked(st.pointer, reset_box)) {
            hide_pointer(st);
            st.scan_time_known = false;
            draw_reset_button(st, true);
            draw_start_stop(st, StartStop::stopped);
            st.com_port_name = " ";
            st.language = " ";
            st.last_key = 19;
            st.pointer.buttons = 0;
            return;
        }
        if (st.last_key == 31 || st.last_key == 20 || st.last_key == 46 ||
            clicked(st.pointer, start_box) || clicked(st.pointer, stop_box) ||
            clicked(st.pointer, com_box)) {
            beep(st);
            st.last_key = 32;
        }
        if (const int port = port_asked(st); port != 0) {
            st.com_port_name = port_names[static_cast<std::size_t>(port - 1)];
            hide_pointer(st);
            st.last_key = 32;
            show_com_port(st);
        }
        if (st.com_port_name != "*") {
            return;
        }
        if (key_waiting(st)) {
            st.last_key = read_key_byte(st);
        }
    }
}

} // namespace

void select_com_port(StationState& st) {
    draw_com_button(st, true);
    if (st.last_key != 27 && st.last_key != 45) {
        if (st.uart_base != uart_error_marker) {
            clear_status_strip(st);
            write_text(st, 110, 75, black,
                       in_language(st, "Sélection du Port COM ?", "Select COM port ?"));
            clear_panel(st);
        }
        draw_port_buttons(st);
        if (st.uart_base == 0) {
            write_welcome(st);
        }
        if (st.uart_base == uart_error_marker) {
            // The restart has written the recording line into the strip meanwhile; the
            // error word alone must stand there to be read.
            clear_status_strip(st);
            write_error_status(st);
        }
        st.uart_base = 0;
        write_prompt(st);
        beep(st);
        st.pointer.buttons = 0;
        put_pointer_at_centre(st);
        show_pointer(st);
        wait_for_port(st);
    }
    st.scan_time_known = false;
    st.low_threshold = 70;
    st.high_threshold = 70;
}

void show_interface_error(StationState& st) {
    hide_pointer(st);
    truncate_settings(st);
    st.sampling_adjustment = 128;
    clear_panel(st);
    clear_status_strip(st);
    write_error_status(st);
    st.com_port_name = "*";
    draw_com_button(st, true);
    clear_panel(st);
    draw_port_buttons(st);
    write_error_causes(st);
    st.uart_base = 0;
    st.pointer.buttons = 0;
    put_pointer_at_centre(st);
    show_pointer(st);
    beep(st);
    st.uart_base = uart_error_marker;
    show_com_port(st);
}

void show_com_port(StationState& st) {
    const int port = port_number(st.com_port_name);
    if (port != 0) {
        draw_com_port_button(st, port, true);
        st.uart_base = port_bases[static_cast<std::size_t>(port - 1)];
    }
    draw_com_button(st, false);
    st.pointer.buttons = 0;
    clear_status_strip(st);
    st.sampling_adjustment = 0;
    st.last_key = 33;
}

} // namespace station
