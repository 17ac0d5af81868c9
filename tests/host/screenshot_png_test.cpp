#include "host/display.h"
#include "host/screen.h"
#include "tests/host/temp_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct PngRead {
    int width = 0;
    int height = 0;
    int color_type = 0;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> indices;
};

PngRead read_png(const std::filesystem::path& path) {
    PngRead result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return result;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not read " << path;
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return result;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    result.width = static_cast<int>(png_get_image_width(png, info));
    result.height = static_cast<int>(png_get_image_height(png, info));
    result.color_type = png_get_color_type(png, info);
    png_set_packing(png); // indices one per byte whatever the bit depth
    png_colorp colors = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colors, &count);
    result.palette.assign(colors, colors + count);
    png_read_update_info(png, info);
    result.indices.resize(static_cast<std::size_t>(result.width * result.height));
    std::vector<png_bytep> rows(static_cast<std::size_t>(result.height));
    for (int y = 0; y < result.height; ++y) {
        rows[static_cast<std::size_t>(y)] =
            &result.indices[static_cast<std::size_t>(y * result.width)];
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return result;
}

TEST(ScreenshotPng, PixelIndicesAreThePaletteIndices) {
    auto screen = std::make_unique<host::Screen>();
    host::open_graphics(*screen);
    for (int color = 0; color < 16; ++color) {
        host::set_fill_color(*screen, color);
        host::bar(*screen, color * 40, 0, color * 40 + 39, 479);
    }
    host::put_pixel(*screen, 639, 479, 1);
    const host_test::TempFolder dir;
    const auto path = dir.path / "screen.png";

    ASSERT_EQ(host::write_screenshot_png(*screen, path.string()), "");
    const PngRead png = read_png(path);
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint32_t rgb =
            (png.palette[i].red << 16) | (png.palette[i].green << 8) | png.palette[i].blue;
        EXPECT_EQ(rgb, host::palette_rgb[i]) << "case=" << i;
    }
    ASSERT_EQ(png.indices.size(), screen->pixels.size());
    EXPECT_TRUE(std::equal(png.indices.begin(), png.indices.end(), screen->pixels.begin()));
}

TEST(ScreenshotPng, AnUnwritablePathIsReported) {
    auto screen = std::make_unique<host::Screen>();
    const auto path =
        std::filesystem::temp_directory_path() / "noctil_no_such_folder" / "sub" / "screen.png";
    const std::string message = host::write_screenshot_png(*screen, path.string());
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
}

} // namespace
