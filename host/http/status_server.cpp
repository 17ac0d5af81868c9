#include "host/http/status_server.h"

#include "host/screenshot_png.h"
#include "host/http/data_files.h"
#include "host/http/status_pages.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <string_view>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

namespace {

constexpr std::string_view files_prefix = "/files/";

// The pages are the station's own, read-only and without outside assets: the browser is told
// to load nothing from elsewhere, run no other script and send no form.
constexpr const char* page_policy =
    "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
    "script-src 'unsafe-inline'; connect-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// A server thread yields the processor to the sampling loop when the machine is busy.
void lower_thread_priority() {
    thread_local const bool lowered = [] {
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
        return true;
    }();
    (void)lowered;
}

MHD_Response* buffer_response(std::string_view body) {
    return MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()),
                                           MHD_RESPMEM_MUST_COPY);
}

MHD_Result send(MHD_Connection* connection, unsigned status, MHD_Response* response,
                const char* content_type, bool page = false) {
    if (response == nullptr) {
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, content_type);
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    if (page) {
        MHD_add_response_header(response, "Content-Security-Policy", page_policy);
    }
    const MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
}

MHD_Result send_text(MHD_Connection* connection, unsigned status, std::string_view body,
                     const char* content_type = "text/plain; charset=utf-8") {
    return send(connection, status, buffer_response(body), content_type,
                std::string_view(content_type).starts_with("text/html"));
}

MHD_Result send_not_found(MHD_Connection* connection) {
    return send_text(connection, MHD_HTTP_NOT_FOUND, "Not found\n");
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

const char* file_content_type(std::string_view name) {
    const std::string lower = lower_case(name);
    const std::size_t dot = lower.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : lower.substr(dot + 1);
    if (extension == "jpg" || extension == "jpeg") {
        return "image/jpeg";
    }
    if (extension == "png") {
        return "image/png";
    }
    // The station's text files, the minute logs, day counts, tables and sweep indexes.
    if (extension == "txt" || extension == "dat" || extension == "sta" || extension == "ndx" ||
        extension == "$$$") {
        return "text/plain";
    }
    return "application/octet-stream";
}

PageFiles existing_files(const StatusServer& server, const StatusSnapshot& snapshot) {
    PageFiles files;
    for (const auto& [names, existing] :
         {std::pair{&snapshot.today_files, &files.today}, {&snapshot.month_files, &files.month}}) {
        for (const std::string& name : *names) {
            if (std::optional<std::string> spelt = find_data_file(server.data_folder, name)) {
                existing->push_back(std::move(*spelt));
            }
        }
    }
    if (!snapshot.colorgramme.empty()) {
        files.colorgramme =
            find_data_file(server.data_folder, snapshot.colorgramme).value_or(std::string());
    }
    return files;
}

std::shared_ptr<const std::string> screen_png_of(StatusServer& server,
                                                 const StatusSnapshot& snapshot) {
    const std::lock_guard lock(server.png_mutex);
    if (server.png == nullptr || server.png_sequence != snapshot.sequence) {
        server.png = std::make_shared<const std::string>(encode_screen_png(snapshot.screen));
        server.png_sequence = snapshot.sequence;
    }
    return server.png;
}

MHD_Result serve_files(StatusServer& server, MHD_Connection* connection,
                       std::string_view encoded_path) {
    const std::optional<DataPath> path = parse_data_path(encoded_path);
    if (!path) {
        return send_not_found(connection);
    }
    DataLookup lookup = look_up_data_path(server.data_folder, *path);
    switch (lookup.kind) {
    case DataLookup::Kind::missing:
        return send_not_found(connection);
    case DataLookup::Kind::folder:
        return send_text(connection, MHD_HTTP_OK, data_listing_html(*path, lookup.entries),
                         "text/html; charset=utf-8");
    case DataLookup::Kind::file:
        break;
    }
    // The daemon sends the file from the descriptor and closes it.
    MHD_Response* response = MHD_create_response_from_fd64(lookup.size_bytes, lookup.fd);
    if (response == nullptr) {
        ::close(lookup.fd);
        return MHD_NO;
    }
    return send(connection, MHD_HTTP_OK, response, file_content_type(path->names.back()));
}

MHD_Result answer(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char* /*version*/, const char* /*upload_data*/,
                  std::size_t* /*upload_data_size*/, void** /*request_state*/) {
    lower_thread_priority();
    auto& server = *static_cast<StatusServer*>(cls);
    const std::string_view path = url;
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 &&
        std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
        MHD_Response* response = buffer_response("Only GET and HEAD\n");
        if (response != nullptr) {
            MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
        }
        return send(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response, "text/plain; charset=utf-8");
    }
    if (path.starts_with(files_prefix)) {
        return serve_files(server, connection, path.substr(files_prefix.size()));
    }
    if (path == "/files") {
        MHD_Response* response = buffer_response("");
        if (response != nullptr) {
            MHD_add_response_header(response, MHD_HTTP_HEADER_LOCATION, "/files/");
        }
        return send(connection, MHD_HTTP_MOVED_PERMANENTLY, response, "text/plain");
    }
    if (path != "/" && path != "/screen.png" && path != "/status.json" && path != "/metrics") {
        return send_not_found(connection);
    }
    const std::shared_ptr<const StatusSnapshot> snapshot = latest_snapshot(*server.snapshots);
    if (snapshot == nullptr) {
        return send_text(connection, MHD_HTTP_SERVICE_UNAVAILABLE,
                         "The station is starting; try again in a moment.\n");
    }
    if (path == "/") {
        return send_text(connection, MHD_HTTP_OK,
                         status_page_html(*snapshot, existing_files(server, *snapshot)),
                         "text/html; charset=utf-8");
    }
    if (path == "/screen.png") {
        return send_text(connection, MHD_HTTP_OK, *screen_png_of(server, *snapshot), "image/png");
    }
    if (path == "/status.json") {
        return send_text(connection, MHD_HTTP_OK, status_json(*snapshot),
                         "application/json; charset=utf-8");
    }
    return send_text(connection, MHD_HTTP_OK, status_metrics(*snapshot),
                     "text/plain; version=0.0.4; charset=utf-8");
}

// The request's path is left as it came, so that the file layer sees an encoded slash as
// such; the pages decode their names themselves.
std::size_t keep_escapes(void* /*cls*/, MHD_Connection* /*connection*/, char* text) {
    return std::strlen(text);
}

} // namespace

std::string start_status_server(StatusServer& server, const HttpListen& listen,
                                SnapshotBuffer& snapshots, const std::filesystem::path& data_folder,
                                const StatusServerLimits& limits) {
    sockaddr_in address4{};
    sockaddr_in6 address6{};
    const sockaddr* address = nullptr;
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL;
    if (::inet_pton(AF_INET, listen.address.c_str(), &address4.sin_addr) == 1) {
        address4.sin_family = AF_INET;
        address4.sin_port = htons(static_cast<std::uint16_t>(listen.port));
        address = reinterpret_cast<const sockaddr*>(&address4);
    } else if (::inet_pton(AF_INET6, listen.address.c_str(), &address6.sin6_addr) == 1) {
        address6.sin6_family = AF_INET6;
        address6.sin6_port = htons(static_cast<std::uint16_t>(listen.port));
        address = reinterpret_cast<const sockaddr*>(&address6);
        flags |= MHD_USE_IPv6;
    } else {
        return "--http: " + listen.address + " is not an IP address";
    }
    server.snapshots = &snapshots;
    server.data_folder = data_folder;
    server.daemon = MHD_start_daemon(
        flags, static_cast<std::uint16_t>(listen.port), nullptr, nullptr, &answer, &server,
        MHD_OPTION_SOCK_ADDR, address, MHD_OPTION_THREAD_POOL_SIZE, limits.threads,
        MHD_OPTION_CONNECTION_LIMIT, limits.connection_limit, MHD_OPTION_CONNECTION_TIMEOUT,
        limits.idle_timeout_s, MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.request_bytes_limit,
        MHD_OPTION_UNESCAPE_CALLBACK, &keep_escapes, nullptr, MHD_OPTION_END);
    if (server.daemon == nullptr) {
        const int err = errno;
        return "--http: cannot listen on " + listen.address + " port " +
               std::to_string(listen.port) + ": " + std::strerror(err);
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(server.daemon, MHD_DAEMON_INFO_BIND_PORT);
    server.port = info != nullptr ? info->port : listen.port;
    return {};
}

void stop_status_server(StatusServer& server) {
    if (server.daemon != nullptr) {
        MHD_stop_daemon(server.daemon);
        server.daemon = nullptr;
    }
}

std::string status_page_url(const HttpListen& listen, int port) {
    const bool ipv6 = listen.address.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + listen.address + "]" : listen.address) + ":" +
           std::to_string(port) + "/";
}

} // namespace host
