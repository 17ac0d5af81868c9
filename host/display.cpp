#include "host/display.h"

#include "host/cp437.h"
#include "host/key_table.h"
#include "host/platform.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::array<std::uint32_t, 16> colors{}; // the palette in the texture's pixel format
    PointerState presented_pointer{};
    bool presented_pointer_visible = false;

    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
};

Display::Display() = default;
Display::~Display() = default;
Display::Display(Display&&) noexcept = default;
Display& Display::operator=(Display&&) noexcept = default;

namespace {

constexpr std::int64_t frame_interval_us = 1000000 / 60;
constexpr char window_title[] = "NOCTILV8";

std::int64_t real_time_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The classic arrow: 'X' black edge, 'o' white inside, its tip at the pointer position.
constexpr std::array<const char*, 16> arrow = {
    "X",        "XX",       "XoX",       "XooX",       "XoooX",      "XooooX",
    "XoooooX",  "XooooooX", "XoooooooX", "XooooooooX", "XoooooXXXX", "XooXooX",
    "XoX XooX", "XX  XooX", "X    XooX", "      XX",
};

std::string sdl_problem(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

// The renderer rewrites the coordinates of mouse events already; the pointer is placed from
// the window position of the mouse itself, mapped once.
void update_pointer_position(Platform& platform) {
    SdlWindow& sdl = *platform.display.window;
    int window_x = 0;
    int window_y = 0;
    SDL_GetMouseState(&window_x, &window_y);
    float x = 0;
    float y = 0;
    SDL_RenderWindowToLogical(sdl.renderer, window_x, window_y, &x, &y);
    PointerState& state = platform.pointer.state;
    state.x = static_cast<std::int16_t>(std::clamp(static_cast<int>(x), 0, screen_width - 1));
    state.y = static_cast<std::int16_t>(std::clamp(static_cast<int>(y), 0, screen_height - 1));
}

std::int16_t button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

void handle_key_down(Platform& platform, const SDL_KeyboardEvent& key) {
    const Uint16 mods = key.keysym.mod;
    const bool ctrl = (mods & KMOD_CTRL) != 0;
    const bool left_alt = (mods & KMOD_LALT) != 0;
    const bool alt_gr = (mods & (KMOD_RALT | KMOD_MODE)) != 0;
    const SDL_Keycode sym = key.keysym.sym;
    const char letter = sym >= SDLK_a && sym <= SDLK_z ? static_cast<char>(sym) : '\0';
    // Ctrl with AltGr is how some systems report AltGr itself: it types characters.
    const bool chord = (ctrl || left_alt) && !(ctrl && alt_gr && !left_alt);
    if (chord || letter == '\0') {
        const std::vector<std::uint8_t> bytes =
            key_down_bytes(static_cast<int>(key.keysym.scancode), letter, ctrl, left_alt);
        push_key_bytes(platform.keys, bytes);
    }
    platform.display.drop_next_text = chord;
}

void handle_text(Platform& platform, const char* utf8) {
    if (platform.display.drop_next_text) {
        platform.display.drop_next_text = false;
        return;
    }
    for (const char c : cp437(utf8)) {
        const auto code = static_cast<std::uint8_t>(c);
        if (code >= 32 && code != 127) { // control keys come from their key-down events
            push_key(platform.keys, code);
        }
    }
}

void handle_event(Platform& platform, const SDL_Event& event) {
    Display& display = platform.display;
    PointerState& state = platform.pointer.state;
    switch (event.type) {
    case SDL_QUIT:
        display.close_requested = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            display.close_requested = true;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            display.presented_changes = ~std::uint64_t{0};
        }
        break;
    case SDL_KEYDOWN:
        handle_key_down(platform, event.key);
        break;
    case SDL_KEYUP:
        display.drop_next_text = false;
        break;
    case SDL_TEXTINPUT:
        handle_text(platform, event.text.text);
        break;
    case SDL_MOUSEMOTION:
        update_pointer_position(platform);
        break;
    case SDL_MOUSEBUTTONDOWN: {
        const std::int16_t bit = button_bit(event.button.button);
        update_pointer_position(platform);
        state.buttons = static_cast<std::int16_t>(state.buttons | bit);
        display.unseen_presses = static_cast<std::int16_t>(display.unseen_presses | bit);
        display.release_after_poll = static_cast<std::int16_t>(display.release_after_poll & ~bit);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        const std::int16_t bit = button_bit(event.button.button);
        update_pointer_position(platform);
        if (display.unseen_presses & bit) {
            display.release_after_poll =
                static_cast<std::int16_t>(display.release_after_poll | bit);
        } else {
            state.buttons = static_cast<std::int16_t>(state.buttons & ~bit);
        }
        break;
    }
    default:
        break;
    }
}

void present(Platform& platform) {
    Display& display = platform.display;
    SdlWindow& sdl = *display.window;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    auto* rows = static_cast<std::uint32_t*>(pixels);
    indices_to_pixels(platform.screen, sdl.colors, rows, pitch);
    const bool pointer_shown = pointer_visible(platform.pointer);
    if (pointer_shown) {
        draw_pointer_overlay(platform.pointer.state, sdl.colors, rows, pitch);
    }
    SDL_UnlockTexture(sdl.texture);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
    display.presented_changes = platform.screen.changes;
    sdl.presented_pointer = platform.pointer.state;
    sdl.presented_pointer_visible = pointer_shown;
}

bool frame_differs(const Platform& platform) {
    const SdlWindow& sdl = *platform.display.window;
    const bool shown = pointer_visible(platform.pointer);
    return platform.display.presented_changes != platform.screen.changes ||
           sdl.presented_pointer_visible != shown ||
           (shown && (sdl.presented_pointer.x != platform.pointer.state.x ||
                      sdl.presented_pointer.y != platform.pointer.state.y));
}

// No window system to talk to: SDL could still reach for the console's graphics, which
// is not what a program started from a terminal without a desktop should do.
bool no_window_system() {
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr || *value == '\0';
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
}

} // namespace

int largest_scale(int desktop_width, int desktop_height) {
    return std::max(1, std::min(desktop_width / screen_width, desktop_height / screen_height));
}

std::string open_display(Platform& platform) {
    Display& display = platform.display;
    display.headless = platform.options.headless;
    display.close_requested = false;
    if (display.headless) {
        return {};
    }
    const std::string advice = "; start with --headless to run without a window";
    if (no_window_system()) {
        return "No display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" +
               advice;
    }
    // SIGINT and SIGTERM are the program's own business, not SDL's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    auto sdl = std::make_unique<SdlWindow>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return "No display to open the window on (" + sdl_problem("SDL") + ")" + advice;
    }
    int scale = platform.options.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, screen_width, screen_height};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable = {0, 0, screen_width, screen_height};
        }
        constexpr int title_bar_allowance = 48; // the usable area still holds the frame
        scale = largest_scale(usable.w, usable.h - title_bar_allowance);
    }
    display.scale = scale;
    sdl->window =
        SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         screen_width * scale, screen_height * scale, SDL_WINDOW_RESIZABLE);
    if (sdl->window == nullptr) {
        return "The window cannot be opened (" + sdl_problem("SDL") + ")" + advice;
    }
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (sdl->renderer == nullptr) {
        return "The window cannot be drawn in (" + sdl_problem("SDL") + ")" + advice;
    }
    SDL_RenderSetLogicalSize(sdl->renderer, screen_width, screen_height);
    SDL_RenderSetIntegerScale(sdl->renderer, SDL_TRUE);
    Uint32 format = SDL_GetWindowPixelFormat(sdl->window);
    if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_INDEXED(format)) {
        format = SDL_PIXELFORMAT_ARGB8888;
    }
    sdl->texture = SDL_CreateTexture(sdl->renderer, format, SDL_TEXTUREACCESS_STREAMING,
                                     screen_width, screen_height);
    SDL_PixelFormat* pixel_format = SDL_AllocFormat(format);
    if (sdl->texture == nullptr || pixel_format == nullptr) {
        return "The window cannot be drawn in (" + sdl_problem("SDL") + ")" + advice;
    }
    for (std::size_t i = 0; i < palette_rgb.size(); ++i) {
        const std::uint32_t rgb = palette_rgb[i];
        sdl->colors[i] = SDL_MapRGB(pixel_format, static_cast<Uint8>(rgb >> 16),
                                    static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    SDL_FreeFormat(pixel_format);
    SDL_ShowCursor(SDL_DISABLE); // the station draws its own pointer, and only when shown
    SDL_StartTextInput();
    display.window = std::move(sdl);
    display.presented_changes = ~std::uint64_t{0};
    display.last_present_us = 0;
    pump_display_events(platform);
    return {};
}

void close_display(Platform& platform) {
    close_speaker(platform);
    if (platform.display.window) {
        SDL_StopTextInput();
        // SDL itself stays up until the process ends: quitting it unloads the X11 and D-Bus
        // libraries while memory of theirs is still held, for no gain at exit.
        platform.display.window.reset();
    }
}

void pump_display_events(Platform& platform) {
    Display& display = platform.display;
    if (!display.window) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle_event(platform, event);
    }
    keep_tone_playing(platform);
    const std::int64_t now_us = real_time_us();
    if (now_us - display.last_present_us >= frame_interval_us && frame_differs(platform)) {
        present(platform);
        display.last_present_us = now_us;
    }
}

void warp_window_pointer(Platform& platform, int x, int y) {
    if (!platform.display.window) {
        return;
    }
    SdlWindow& sdl = *platform.display.window;
    int window_x = 0;
    int window_y = 0;
    SDL_RenderLogicalToWindow(sdl.renderer, static_cast<float>(x) + 0.5f,
                              static_cast<float>(y) + 0.5f, &window_x, &window_y);
    SDL_WarpMouseInWindow(sdl.window, window_x, window_y);
}

void indices_to_pixels(const Screen& screen, const std::array<std::uint32_t, 16>& colors,
                       std::uint32_t* pixels, int pitch_bytes) {
    const std::array<std::uint32_t, 16> lut = colors; // a local copy no store can alias
    const std::uint8_t* from = screen.pixels.data();
    auto* row_bytes = reinterpret_cast<unsigned char*>(pixels);
    for (int y = 0; y < screen_height; ++y) {
        std::uint32_t* __restrict to = reinterpret_cast<std::uint32_t*>(
            row_bytes + static_cast<std::ptrdiff_t>(y) * pitch_bytes);
        const std::uint8_t* __restrict row = from;
        for (int x = 0; x < screen_width; ++x) {
            to[x] = lut[row[x] & 15];
        }
        from += screen_width;
    }
}

void draw_pointer_overlay(const PointerState& pointer, const std::array<std::uint32_t, 16>& colors,
                          std::uint32_t* pixels, int pitch_bytes) {
    auto* row_bytes = reinterpret_cast<unsigned char*>(pixels);
    for (std::size_t row = 0; row < arrow.size(); ++row) {
        const int y = pointer.y + static_cast<int>(row);
        if (y < 0 || y >= screen_height) {
            continue;
        }
        auto* to = reinterpret_cast<std::uint32_t*>(row_bytes +
                                                    static_cast<std::ptrdiff_t>(y) * pitch_bytes);
        const std::size_t length = std::strlen(arrow[row]);
        for (std::size_t column = 0; column < length; ++column) {
            const int x = pointer.x + static_cast<int>(column);
            const char c = arrow[row][column];
            if (x >= 0 && x < screen_width && c != ' ') {
                to[x] = colors[c == 'X' ? 0 : 15];
            }
        }
    }
}

std::string write_screenshot_png(const Screen& screen, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return "Cannot write the screenshot " + path + ": " + std::strerror(errno);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return "Cannot write the screenshot " + path + ": out of memory";
    }
    std::array<png_color, 16> colors{};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i] = {static_cast<png_byte>(palette_rgb[i] >> 16),
                     static_cast<png_byte>(palette_rgb[i] >> 8),
                     static_cast<png_byte>(palette_rgb[i])};
    }
    std::vector<png_bytep> rows(screen_height);
    std::vector<png_byte> indices(screen.pixels.begin(), screen.pixels.end());
    for (int y = 0; y < screen_height; ++y) {
        rows[static_cast<std::size_t>(y)] = &indices[static_cast<std::size_t>(y * screen_width)];
    }
    for (png_byte& index : indices) {
        index &= 15;
    }
    // libpng reports errors by longjmp; nothing here owns resources that need unwinding.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return "Cannot write the screenshot " + path + ": the PNG encoder failed";
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) {
        return "Cannot write the screenshot " + path + ": " + std::strerror(errno);
    }
    return {};
}

} // namespace host
