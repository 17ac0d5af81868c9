#include "station/records/colorgramme.h"

#include "host/cp437.h"
#include "station/core/number_text.h"
#include "station/records/report_block.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <stdexcept>
#include <string>

namespace station {

namespace {

constexpr double text_size_px = 10;
constexpr double label_size_px = 8;
constexpr int panel_line_px = 15;
constexpr int panel_first_baseline_y = 14;
constexpr int panel_left_x = 4;
constexpr int panel_second_column_x = 200;
constexpr int jpeg_quality = 92;

const Rgb text_colour{255, 255, 255};
const Rgb axis_colour{170, 170, 170};

// The font face for every text, loaded once: DejaVu Sans from its file through FreeType, so
// that the picture does not depend on the fontconfig set-up; Cairo's own choice of a sans
// face when the file is missing.
cairo_font_face_t* text_face() {
    static cairo_font_face_t* const face = [] {
        FT_Library library = nullptr;
        FT_Face ft_face = nullptr;
        if (FT_Init_FreeType(&library) == 0 &&
            FT_New_Face(library, NOCTIL_RMOB_FONT, 0, &ft_face) == 0) {
            cairo_font_face_t* loaded = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
            if (cairo_font_face_status(loaded) == CAIRO_STATUS_SUCCESS) {
                return loaded;
            }
        }
        return cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                          CAIRO_FONT_WEIGHT_NORMAL);
    }();
    return face;
}

void set_colour(cairo_t* cr, const Rgb& colour) {
    cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}

void fill_box(cairo_t* cr, int x, int y, int width, int height, const Rgb& colour) {
    set_colour(cr, colour);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

enum class Align { left, centre, right };

// UTF-8 text with its baseline at y, anchored at x as asked.
void draw_text(cairo_t* cr, double x, double y, const std::string& utf8, double size_px,
               Align align = Align::left, const Rgb& colour = text_colour) {
    cairo_set_font_size(cr, size_px);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, utf8.c_str(), &extents);
    const double left = align == Align::left     ? x
                        : align == Align::centre ? x - extents.x_advance / 2
                                                 : x - extents.x_advance;
    set_colour(cr, colour);
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, utf8.c_str());
}

// A profile value for the picture: code page 437 to UTF-8, without the blank the form stores
// for an empty field.
std::string shown(std::string_view cp437_text) {
    const std::size_t first = cp437_text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = cp437_text.find_last_not_of(' ');
    return host::utf8_from_cp437(cp437_text.substr(first, last - first + 1));
}

// "004°5000 East": degrees as the report block reads them, minutes and seconds as stored.
std::string shown_position(std::string degrees, std::string_view minutes, std::string_view seconds,
                           std::string_view hemisphere) {
    return pad_degrees(degrees) + "\u00b0" + shown(minutes) + shown(seconds) + " " +
           std::string(hemisphere);
}

// An angle as typed, with its degree sign; nothing for an empty field.
std::string with_degrees(const std::string& value) {
    return value.empty() ? value : value + "\u00b0";
}

void draw_panel(cairo_t* cr, const ObserverProfile& p) {
    const std::string first_name = shown(p.first_name);
    const std::string name = shown(p.name);
    const std::string left_column[] = {
        first_name + (first_name.empty() || name.empty() ? "" : " ") + name,
        shown(p.country),
        shown(p.city),
        shown(p.antenna),
        shown(p.preamplifier),
        shown(p.receiver),
        shown(p.remarks), // the computer, as the form asks for it
    };
    const std::string right_column[] = {
        shown_position(p.longitude_degrees, p.longitude_minutes, p.longitude_seconds,
                       p.longitude_sign == "-" ? "East" : "West"),
        shown_position(p.latitude_degrees, p.latitude_minutes, p.latitude_seconds,
                       p.latitude_sign == "-" ? "South" : "North"),
        shown(p.frequency),
        "Az.: " + with_degrees(shown(p.azimuth)) + "  El.: " + with_degrees(shown(p.elevation)),
    };
    // Each column is cut at its right edge, so a long value never runs into the next.
    const auto column = [cr](const auto& lines, int left_x, int right_x) {
        cairo_save(cr);
        cairo_rectangle(cr, left_x, 0, right_x - left_x, 110);
        cairo_clip(cr);
        int y = panel_first_baseline_y;
        for (const std::string& line : lines) {
            draw_text(cr, left_x, y, line, text_size_px);
            y += panel_line_px;
        }
        cairo_restore(cr);
    };
    column(left_column, panel_left_x, panel_second_column_x - 4);
    column(right_column, panel_second_column_x, heat_map_left_x - 26);
}

void draw_bar_chart(cairo_t* cr, const RmobMonth& month, int scale_max) {
    const int day = latest_observed_day(month);
    const int plot_right_x = bar_chart_left_x + bar_pitch * rmob_hours;
    const double title_x = (bar_chart_left_x + plot_right_x) / 2.0;
    if (day == 0) {
        draw_text(cr, title_x, bar_chart_top_y - 6, "no data", text_size_px, Align::centre);
        return;
    }
    std::array<int, rmob_hours> counts{};
    for (int hour = 0; hour < rmob_hours; ++hour) {
        counts[static_cast<std::size_t>(hour)] = rmob_count(month, day, hour);
    }
    const int day_max = std::max(0, *std::max_element(counts.begin(), counts.end()));
    const std::string title = std::to_string(month.year) + "-" + (month.month < 10 ? "0" : "") +
                              std::to_string(month.month) + "-" + (day < 10 ? "0" : "") +
                              std::to_string(day);
    draw_text(cr, title_x, bar_chart_top_y - 6, title, text_size_px, Align::centre);
    for (int hour = 0; hour < rmob_hours; ++hour) {
        const int count = counts[static_cast<std::size_t>(hour)];
        const int height = bar_height(count, day_max);
        if (height > 0) {
            fill_box(cr, bar_left_x(hour), bar_chart_base_y - height, bar_width, height,
                     legend_colours[static_cast<std::size_t>(colour_step(count, scale_max))]);
        }
    }
    // Axes: the baseline with a tick every four hours, the day's maximum on the left.
    fill_box(cr, bar_chart_left_x, bar_chart_base_y, plot_right_x - bar_chart_left_x + 1, 1,
             axis_colour);
    fill_box(cr, bar_chart_left_x - 1, bar_chart_top_y, 1, bar_chart_base_y - bar_chart_top_y + 1,
             axis_colour);
    for (int hour = 0; hour <= rmob_hours; hour += 4) {
        const int x = bar_chart_left_x + bar_pitch * hour;
        fill_box(cr, x, bar_chart_base_y + 1, 1, 3, axis_colour);
        draw_text(cr, x, bar_chart_base_y + 12, std::to_string(hour) + "h", label_size_px,
                  Align::centre);
    }
    draw_text(cr, bar_chart_left_x - 4, bar_chart_top_y + 6, std::to_string(day_max), label_size_px,
              Align::right);
    draw_text(cr, bar_chart_left_x - 4, bar_chart_base_y, "0", label_size_px, Align::right);
}

void draw_heat_map(cairo_t* cr, const RmobMonth& month, int scale_max) {
    for (int day = 1; day <= rmob_days; ++day) {
        for (int hour = 0; hour < rmob_hours; ++hour) {
            const int count = rmob_count(month, day, hour);
            if (count >= 0) {
                fill_box(cr, cell_left_x(day), cell_top_y(hour), heat_map_cell, heat_map_cell,
                         legend_colours[static_cast<std::size_t>(colour_step(count, scale_max))]);
            }
        }
    }
    for (const int day : {1, 5, 10, 15, 20, 25, 30}) {
        draw_text(cr, cell_left_x(day) + heat_map_cell / 2.0, heat_map_top_y - 4,
                  std::to_string(day), label_size_px, Align::centre);
    }
    for (const int hour : {0, 6, 12, 18, 23}) {
        draw_text(cr, heat_map_left_x - 3, cell_top_y(hour) + heat_map_cell,
                  (hour < 10 ? "0" : "") + std::to_string(hour) + "h", label_size_px, Align::right);
    }
    for (int step = 0; step < colour_steps; ++step) {
        fill_box(cr, legend_left_x, heat_map_top_y + heat_map_pitch * step,
                 legend_right_x - legend_left_x + 1, heat_map_pitch,
                 legend_colours[static_cast<std::size_t>(step)]);
    }
    const int label_x = legend_right_x + 3;
    draw_text(cr, label_x, heat_map_top_y + 7, "0", label_size_px);
    draw_text(cr, label_x, heat_map_top_y + heat_map_pitch * colour_steps / 2 + 3,
              std::to_string(round_half_away(scale_max / 2.0)), label_size_px);
    draw_text(cr, label_x, heat_map_top_y + heat_map_pitch * colour_steps,
              std::to_string(scale_max), label_size_px);
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct JpegBufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

} // namespace

int colour_step(int count, int scale_max) {
    if (scale_max <= 0 || count <= 0) {
        return 0;
    }
    const long long step = static_cast<long long>(count) * colour_steps / scale_max;
    return static_cast<int>(std::min<long long>(step, colour_steps - 1));
}

int month_scale_max(const RmobMonth& month) {
    int largest = 0;
    for (int day = 1; day <= rmob_days; ++day) {
        for (int hour = 0; hour < rmob_hours; ++hour) {
            largest = std::max(largest, rmob_count(month, day, hour));
        }
    }
    return largest;
}

int latest_observed_day(const RmobMonth& month) {
    for (int day = rmob_days; day >= 1; --day) {
        for (int hour = 0; hour < rmob_hours; ++hour) {
            if (rmob_count(month, day, hour) >= 0) {
                return day;
            }
        }
    }
    return 0;
}

int bar_height(int count, int day_max) {
    if (count <= 0 || day_max <= 0) {
        return 0;
    }
    const int full = bar_chart_base_y - bar_chart_top_y;
    return static_cast<int>(
        std::max(1L, round_half_away(static_cast<double>(count) * full / day_max)));
}

std::string colorgramme_jpeg(const RmobMonth& month, const ObserverProfile& profile) {
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, colorgramme_width, colorgramme_height));
    const std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("colorgramme: ") +
                                 cairo_status_to_string(cairo_status(cr)));
    }
    fill_box(cr, 0, 0, colorgramme_width, colorgramme_height, Rgb{});
    cairo_set_font_face(cr, text_face());
    const int scale_max = month_scale_max(month);
    draw_panel(cr, profile);
    draw_bar_chart(cr, month, scale_max);
    draw_heat_map(cr, month, scale_max);
    cairo_surface_flush(surface.get());
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("colorgramme: ") +
                                 cairo_status_to_string(cairo_status(cr)));
    }

    // RGB24 keeps each pixel as a native 32-bit 0x00RRGGBB.
    const int pixel_format = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;
    const std::unique_ptr<void, CompressorDeleter> compressor(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long jpeg_size = 0;
    const int failed =
        compressor ? tjCompress2(compressor.get(), cairo_image_surface_get_data(surface.get()),
                                 colorgramme_width, cairo_image_surface_get_stride(surface.get()),
                                 colorgramme_height, pixel_format, &jpeg, &jpeg_size, TJSAMP_444,
                                 jpeg_quality, 0)
                   : -1;
    const std::unique_ptr<unsigned char, JpegBufferDeleter> owned(jpeg);
    if (failed != 0) {
        throw std::runtime_error(std::string("colorgramme: ") +
                                 (compressor ? tjGetErrorStr2(compressor.get()) : "no encoder"));
    }
    return std::string(reinterpret_cast<const char*>(jpeg), jpeg_size);
}

} // namespace station
