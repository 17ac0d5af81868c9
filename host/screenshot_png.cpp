#include "host/screenshot_png.h"

#include "host/regular_files.h"
#include "host/screen.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace host {

std::string write_screenshot_png(const Screen& screen, const std::string& path) {
    // A regular file only: a named pipe would hold the program at its end.
    const OpenedFile opened = open_regular_file(path, FileUse::rewrite);
    if (opened.fd < 0) {
        return "Cannot write the screenshot " + path + ": " + opened.reason;
    }
    std::FILE* file = ::fdopen(opened.fd, "wb");
    if (file == nullptr) {
        const int err = errno;
        ::close(opened.fd);
        return "Cannot write the screenshot " + path + ": " + std::strerror(err);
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
