// A view of 32-bit pixels (0x00RRGGBB) that the controls, menus and message
// boxes draw into, with a clip rectangle, and the few primitives of the
// classic look: flat fills, lines, 3D edges and the dotted focus frame.
#pragma once

#include <cstdint>

namespace platform::ui {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

Rect intersect(const Rect& a, const Rect& b);
Rect inflate(const Rect& r, int dx, int dy);

// Drawing coordinates are relative to (origin_x, origin_y) of the pixels
// (a child window's client area inside its top-level surface); the clip is
// in pixel coordinates.
struct Canvas {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // in pixels
    int origin_x = 0, origin_y = 0;
    Rect clip;  // drawing stays inside clip and the pixel bounds
};

Canvas make_canvas(uint32_t* pixels, int width, int height, int stride);

constexpr uint32_t rgb(int r, int g, int b) {
    return (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}

// The classic system colours.
namespace colour {
constexpr uint32_t face = rgb(192, 192, 192);  // buttons, dialogs, menus
constexpr uint32_t shadow = rgb(128, 128, 128);
constexpr uint32_t dark_shadow = rgb(0, 0, 0);
constexpr uint32_t highlight = rgb(255, 255, 255);
constexpr uint32_t light = rgb(223, 223, 223);
constexpr uint32_t text = rgb(0, 0, 0);
constexpr uint32_t gray_text = rgb(128, 128, 128);
constexpr uint32_t window = rgb(255, 255, 255);  // edit background
constexpr uint32_t selection = rgb(0, 0, 128);   // highlight bar, selected text
constexpr uint32_t selection_text = rgb(255, 255, 255);
constexpr uint32_t frame = rgb(0, 0, 0);
}  // namespace colour

uint32_t get_pixel(const Canvas& canvas, int x, int y);
void put_pixel(Canvas& canvas, int x, int y, uint32_t colour);
void fill_rect(Canvas& canvas, const Rect& rect, uint32_t colour);
void hline(Canvas& canvas, int x0, int x1, int y, uint32_t colour);  // [x0, x1)
void vline(Canvas& canvas, int x, int y0, int y1, uint32_t colour);  // [y0, y1)
void frame_rect(Canvas& canvas, const Rect& rect, uint32_t colour);

// One-pixel bevel: top and left in `top_left`, bottom and right in `bottom_right`.
void bevel(Canvas& canvas, const Rect& rect, uint32_t top_left, uint32_t bottom_right);
// The raised two-pixel edge of buttons and windows, and the sunken one of edits.
void raised_edge(Canvas& canvas, const Rect& rect);
void sunken_edge(Canvas& canvas, const Rect& rect);
// The edge of a push button: white and light inside black and grey.
void button_edge(Canvas& canvas, const Rect& rect);
// The etched line of group boxes (shadow line with a highlight line beside it).
void etched_frame(Canvas& canvas, const Rect& rect);
// Every other pixel in black, starting on the top-left corner.
void focus_frame(Canvas& canvas, const Rect& rect);
// Inverts every pixel of the rectangle (carets).
void invert_rect(Canvas& canvas, const Rect& rect);

}  // namespace platform::ui
