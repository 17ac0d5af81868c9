// Placeholder bodies until this concern is built; each throws when reached.
#include "host/screen.h"
#include <stdexcept>
namespace host {
void open_graphics(Screen& screen) {
    (void)screen;
    throw std::logic_error("not built yet: open_graphics");
}
void close_graphics(Screen& screen) {
    (void)screen;
    throw std::logic_error("not built yet: close_graphics");
}
void clear_device(Screen& screen) {
    (void)screen;
    throw std::logic_error("not built yet: clear_device");
}
void set_color(Screen& screen, int color) {
    (void)screen;
    (void)color;
    throw std::logic_error("not built yet: set_color");
}
void set_fill_color(Screen& screen, int color) {
    (void)screen;
    (void)color;
    throw std::logic_error("not built yet: set_fill_color");
}
int get_pixel(const Screen& screen, int x, int y) {
    (void)screen;
    (void)x;
    (void)y;
    throw std::logic_error("not built yet: get_pixel");
}
void put_pixel(Screen& screen, int x, int y, int color) {
    (void)screen;
    (void)x;
    (void)y;
    (void)color;
    throw std::logic_error("not built yet: put_pixel");
}
void line(Screen& screen, int x1, int y1, int x2, int y2) {
    (void)screen;
    (void)x1;
    (void)y1;
    (void)x2;
    (void)y2;
    throw std::logic_error("not built yet: line");
}
void rectangle(Screen& screen, int x1, int y1, int x2, int y2) {
    (void)screen;
    (void)x1;
    (void)y1;
    (void)x2;
    (void)y2;
    throw std::logic_error("not built yet: rectangle");
}
void bar(Screen& screen, int x1, int y1, int x2, int y2) {
    (void)screen;
    (void)x1;
    (void)y1;
    (void)x2;
    (void)y2;
    throw std::logic_error("not built yet: bar");
}
void bar3d(Screen& screen, int x1, int y1, int x2, int y2, int depth, bool top) {
    (void)screen;
    (void)x1;
    (void)y1;
    (void)x2;
    (void)y2;
    (void)depth;
    (void)top;
    throw std::logic_error("not built yet: bar3d");
}
void circle(Screen& screen, int x, int y, int radius) {
    (void)screen;
    (void)x;
    (void)y;
    (void)radius;
    throw std::logic_error("not built yet: circle");
}
void flood_fill(Screen& screen, int x, int y, int border_color) {
    (void)screen;
    (void)x;
    (void)y;
    (void)border_color;
    throw std::logic_error("not built yet: flood_fill");
}
void out_text_xy(Screen& screen, int x, int y, std::string_view cp437_text) {
    (void)screen;
    (void)x;
    (void)y;
    (void)cp437_text;
    throw std::logic_error("not built yet: out_text_xy");
}
int image_size(int x1, int y1, int x2, int y2) {
    (void)x1;
    (void)y1;
    (void)x2;
    (void)y2;
    throw std::logic_error("not built yet: image_size");
}
Image get_image(const Screen& screen, int x1, int y1, int x2, int y2) {
    (void)screen;
    (void)x1;
    (void)y1;
    (void)x2;
    (void)y2;
    throw std::logic_error("not built yet: get_image");
}
void put_image(Screen& screen, int x, int y, const Image& image) {
    (void)screen;
    (void)x;
    (void)y;
    (void)image;
    throw std::logic_error("not built yet: put_image");
}
} // namespace host
