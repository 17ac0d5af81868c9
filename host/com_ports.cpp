#include "host/modem_lines.h"

#include "host/audio_modem_lines.h"
#include "host/platform.h"
#include "host/raw_replay.h"
#include "host/serial_modem_lines.h"
#include "host/simulated_box.h"

#include <cstdio>

namespace host {

ModemLines& com_port(Platform& platform, int index) {
    std::unique_ptr<ModemLines>& port = platform.ports.com[static_cast<std::size_t>(index)];
    if (!port) {
        if (platform.options.simulate) {
            port = open_simulated_port(platform);
        } else if (platform.ports.audio) {
            port = open_audio_port(platform);
        } else if (platform.ports.replay) {
            port = open_raw_replay_port(platform);
        } else {
            const std::string& device =
                platform.options.com_devices[static_cast<std::size_t>(index)];
            port = open_serial_modem_lines(device);
        }
        const std::string problem = port->problem();
        if (!problem.empty()) {
            std::fprintf(stderr, "COM%d: %s\n", index + 1, problem.c_str());
        }
    }
    return *port;
}

} // namespace host
