// Outside parts for the upload tests, on 127.0.0.1: Debian's pyftpdlib serving a folder to
// one user, and a server that accepts connections and then says nothing.
#pragma once

#include <filesystem>
#include <string>

namespace host_test {

struct FtpServer {
    std::filesystem::path folder;
    std::string user;
    std::string password;
    int port = 0;
    int pid = -1;

    FtpServer(std::filesystem::path served, std::string login, std::string secret);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Starts serving on the port (0: a free one, kept for later starts).
    void start();
    void stop();
};

// Listens without ever accepting: the system completes each connection, and the server's
// greeting never comes.
struct SilentServer {
    int socket = -1;
    int port = 0;
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
};

// A netrc file only its owner may read, with one machine entry.
void write_netrc(const std::filesystem::path& file, std::string_view machine, std::string_view user,
                 std::string_view password);

} // namespace host_test
