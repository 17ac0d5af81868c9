// A real SDL window on a private X server (Xvfb), driven by xdotool as a user would.
#include "host/display.h"
#include "host/input.h"
#include "host/platform.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Starts Xvfb on a display number it picks itself and reports (-displayfd).
class XvfbServer {
  public:
    XvfbServer() {
        int pipe_fds[2] = {-1, -1};
        if (::pipe(pipe_fds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipe_fds[0]);
            const std::string fd = std::to_string(pipe_fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                     "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipe_fds[1]);
        std::string number;
        pollfd wait_for{pipe_fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait_for, 1, 10000) > 0 && ::read(pipe_fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(pipe_fds[0]);
        if (!number.empty()) {
            display_ = ":" + number;
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

std::string run_command(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    ::pclose(pipe);
    while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) {
        output.pop_back();
    }
    return output;
}

TEST(WindowUnderXvfb, KeyAndClickArriveAsBiosCodeAndPointerState) {
    XvfbServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start (is package xvfb installed?)";
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    // The private X server has no desktop session bus; libdbus would try to start one.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

    auto platform = std::make_unique<host::Platform>();
    platform->options.headless = false;
    platform->options.scale = 2;
    ASSERT_EQ(host::open_display(*platform), "");
    EXPECT_FALSE(platform->display.headless);
    host::open_graphics(platform->screen);
    host::show_pointer(*platform);

    const std::string window = run_command("xdotool search --sync --name '^NOCTILV8$' | head -n 1");
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    // Window pixel (401, 301) at scale 2 is screen pixel (200, 150).
    ASSERT_EQ(std::system(("xdotool mousemove --sync --window " + window + " 401 301").c_str()), 0);
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);
    // A French keyboard: é has its own key, A sits where Q is elsewhere.
    ASSERT_EQ(std::system("setxkbmap fr"), 0);
    ASSERT_EQ(std::system("xdotool key F1 a eacute alt+a ctrl+s Escape click 1"), 0);

    std::vector<std::uint8_t> keys;
    host::PointerState clicked{};
    bool saw_click = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::vector<std::uint8_t> expected = {0, 59, 'a', 130, 0, 30, 19, 27};
    while ((keys.size() < expected.size() || !saw_click) &&
           std::chrono::steady_clock::now() < give_up) {
        const host::PointerState pointer = host::poll_pointer(*platform);
        if (pointer.buttons != 0 && !saw_click) {
            clicked = pointer;
            saw_click = true;
        }
        while (host::key_pressed(*platform)) {
            keys.push_back(host::read_key(*platform));
        }
    }
    EXPECT_EQ(keys, expected);
    ASSERT_TRUE(saw_click);
    EXPECT_EQ(clicked.buttons, 1);
    EXPECT_EQ(clicked.x, 200);
    EXPECT_EQ(clicked.y, 150);
    // The click was let go: the next poll sees no button.
    EXPECT_EQ(host::poll_pointer(*platform).buttons, 0);
    // The pointer overlay is drawn at presentation only.
    for (const auto pixel : platform->screen.pixels) {
        ASSERT_EQ(pixel, 0);
    }
    host::close_display(*platform);
}

TEST(WindowWithoutDisplay, SaysSoAndSuggestsHeadless) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    auto platform = std::make_unique<host::Platform>();
    platform->options.headless = false;
    const std::string message = host::open_display(*platform);
    EXPECT_NE(message.find("No display"), std::string::npos) << message;
    EXPECT_NE(message.find("--headless"), std::string::npos) << message;

    platform->options.headless = true;
    EXPECT_EQ(host::open_display(*platform), "");
    EXPECT_TRUE(platform->display.headless);
}

} // namespace
