// Pixel primitives of the classic look, all clipped to the canvas.
#include "ui/canvas.h"

#include <algorithm>

namespace platform::ui {

// right and bottom are exclusive. Rectangles that do not meet, such as columns 0 to 10 and 20 to
// 30, give a plain Rect{} instead of one whose right lies before its left.
Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.empty()) return Rect{};
    return r;
}

// Negative amounts shrink: 0 to 13 by -2 becomes 2 to 11. Nothing is clamped, so a rectangle that
// is too small comes out inverted; bevel and focus_frame skip empty ones.
Rect inflate(const Rect& r, int dx, int dy) {
    return Rect{r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

// stride counts pixels, not bytes, as it indexes uint32_t rows. The canvas only points at the
// pixels, which must outlive it.
Canvas make_canvas(uint32_t* pixels, int width, int height, int stride) {
    Canvas canvas;
    canvas.pixels = pixels;
    canvas.width = width;
    canvas.height = height;
    canvas.stride = stride;
    canvas.clip = Rect{0, 0, width, height};
    return canvas;
}

// The clip is in surface pixels, untouched by the origin. Cutting it to the surface keeps writes
// inside even when a caller sets a larger clip.
static Rect bounds(const Canvas& canvas) {
    return intersect(canvas.clip, Rect{0, 0, canvas.width, canvas.height});
}

uint32_t get_pixel(const Canvas& canvas, int x, int y) {
    x += canvas.origin_x;
    y += canvas.origin_y;
    // Reading ignores the clip and heeds only the surface. Outside it the result is 0, the same as
    // a black pixel.
    if (!canvas.pixels || x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return 0;
    return canvas.pixels[size_t(y) * size_t(canvas.stride) + size_t(x)] & 0xFFFFFFu;
}

void put_pixel(Canvas& canvas, int x, int y, uint32_t colour) {
    x += canvas.origin_x;
    y += canvas.origin_y;
    if (!canvas.pixels || !bounds(canvas).contains(x, y)) return;
    canvas.pixels[size_t(y) * size_t(canvas.stride) + size_t(x)] = colour;
}

static Rect to_pixels(const Canvas& canvas, const Rect& r) {
    return Rect{r.left + canvas.origin_x, r.top + canvas.origin_y, r.right + canvas.origin_x,
                r.bottom + canvas.origin_y};
}

void fill_rect(Canvas& canvas, const Rect& rect, uint32_t colour) {
    // The origin is applied before clipping, as bounds is in surface pixels. With origin_x 5 and
    // width 12, columns 0 to 10 become 5 to 15 and are cut to 5 to 12.
    Rect r = intersect(to_pixels(canvas, rect), bounds(canvas));
    if (r.empty() || !canvas.pixels) return;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = canvas.pixels + size_t(y) * size_t(canvas.stride);
        std::fill(row + r.left, row + r.right, colour);
    }
}

void hline(Canvas& canvas, int x0, int x1, int y, uint32_t colour) {
    fill_rect(canvas, Rect{x0, y, x1, y + 1}, colour);
}

void vline(Canvas& canvas, int x, int y0, int y1, uint32_t colour) {
    fill_rect(canvas, Rect{x, y0, x + 1, y1}, colour);
}

void frame_rect(Canvas& canvas, const Rect& rect, uint32_t colour) { bevel(canvas, rect, colour, colour); }

void bevel(Canvas& canvas, const Rect& r, uint32_t top_left, uint32_t bottom_right) {
    if (r.empty()) return;
    // The top and left lines stop one pixel short, so the top-right and bottom-left corners take
    // the bottom_right colour.
    hline(canvas, r.left, r.right - 1, r.top, top_left);
    vline(canvas, r.left, r.top, r.bottom - 1, top_left);
    hline(canvas, r.left, r.right, r.bottom - 1, bottom_right);
    vline(canvas, r.right - 1, r.top, r.bottom - 1, bottom_right);
}

void raised_edge(Canvas& canvas, const Rect& r) {
    bevel(canvas, r, colour::light, colour::dark_shadow);
    bevel(canvas, inflate(r, -1, -1), colour::highlight, colour::shadow);
}

void sunken_edge(Canvas& canvas, const Rect& r) {
    bevel(canvas, r, colour::shadow, colour::highlight);
    bevel(canvas, inflate(r, -1, -1), colour::dark_shadow, colour::light);
}

// Unlike raised_edge, the highlight is the outer line and the light one the inner.
void button_edge(Canvas& canvas, const Rect& r) {
    bevel(canvas, r, colour::highlight, colour::dark_shadow);
    bevel(canvas, inflate(r, -1, -1), colour::light, colour::shadow);
}

void etched_frame(Canvas& canvas, const Rect& r) {
    // A shadow rectangle one pixel in from the bottom-right, a highlight one
    // one pixel in from the top-left: the groove of group boxes.
    frame_rect(canvas, Rect{r.left + 1, r.top + 1, r.right, r.bottom}, colour::highlight);
    // Drawn second, so the shadow wins where the two outlines cross.
    frame_rect(canvas, Rect{r.left, r.top, r.right - 1, r.bottom - 1}, colour::shadow);
}

void focus_frame(Canvas& canvas, const Rect& r) {
    if (r.empty()) return;
    // Walk the border clockwise, drawing every second pixel.
    int step = 0;
    // step runs on across all four sides, so the dots keep their rhythm round the corners. Each
    // later side starts past the corner already visited: a 4 x 3 frame takes 4 + 2 + 3 + 1 = 10
    // steps and draws 5 dots.
    auto dot = [&](int x, int y) {
        if ((step++ & 1) == 0) put_pixel(canvas, x, y, colour::frame);
    };
    for (int x = r.left; x < r.right; ++x) dot(x, r.top);
    for (int y = r.top + 1; y < r.bottom; ++y) dot(r.right - 1, y);
    for (int x = r.right - 2; x >= r.left; --x) dot(x, r.bottom - 1);
    for (int y = r.bottom - 2; y > r.top; --y) dot(r.left, y);
}

void invert_rect(Canvas& canvas, const Rect& rect) {
    Rect r = intersect(to_pixels(canvas, rect), bounds(canvas));
    if (r.empty() || !canvas.pixels) return;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = canvas.pixels + size_t(y) * size_t(canvas.stride);
        // Inverting twice restores the colour, 0x123456 to 0xEDCBA9 and back; the mask keeps the
        // top byte zero.
        for (int x = r.left; x < r.right; ++x) row[x] = ~row[x] & 0xFFFFFFu;
    }
}

}  // namespace platform::ui
