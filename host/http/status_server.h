// The station's status page: a read-only web server (libmicrohttpd) running beside the
// sampling loop on threads of its own. It reads only the published snapshots and the files of
// the data folder, and bounds what clients may cost it, so that no client can hold up a
// sampling window: a slow client is served by the event loop without holding a thread, and
// connections, idle time and request size are limited.
#pragma once

#include "host/http/status_snapshot.h"
#include "host/options.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

struct MHD_Daemon;

namespace host {

struct StatusServerLimits {
    unsigned connection_limit = 32;          // open connections at once; more are closed at once
    unsigned idle_timeout_s = 10;            // a connection that sends or takes nothing is closed
    std::size_t request_bytes_limit = 16384; // request line and headers; more get 431 and a close
    unsigned threads = 2;                    // the event loops that render and send
};

struct StatusServer {
    MHD_Daemon* daemon = nullptr;
    SnapshotBuffer* snapshots = nullptr;
    std::filesystem::path data_folder;
    int port = 0; // the port listened on (the one chosen by the system for port 0)
    // The latest snapshot's screen as PNG, encoded once for every client that asks for it.
    std::mutex png_mutex;
    std::uint64_t png_sequence = 0;
    std::shared_ptr<const std::string> png;
};

// Starts serving `snapshots` and the files below `data_folder` on `listen`; a message when the
// address cannot be used (taken, not this machine's, a port that needs privileges).
std::string start_status_server(StatusServer& server, const HttpListen& listen,
                                SnapshotBuffer& snapshots, const std::filesystem::path& data_folder,
                                const StatusServerLimits& limits = {});
// Closes every connection and stops the server's threads; nothing when it is not running.
void stop_status_server(StatusServer& server);

// The page's own address, "http://127.0.0.1:8080/", "http://[::1]:8080/".
std::string status_page_url(const HttpListen& listen, int port);

} // namespace host
