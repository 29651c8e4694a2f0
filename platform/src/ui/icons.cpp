// Message-box icons drawn pixel by pixel from circles, a triangle and bars.
#include "ui/icons.h"

#include <cstdlib>

#include "ui/font.h"

namespace platform::ui {

namespace {

// Turns the icon bits of a message box type into one of four 32 x 32 shapes, set straight into the
// canvas as single pixels and small bars. draw_message_icon picks the shape. stop and balloon lay
// down a disc first and then draw their sign over it, so that order matters, while warning builds
// its own triangle. Nothing is kept between calls.
constexpr uint32_t red = rgb(255, 0, 0);
constexpr uint32_t dark_red = rgb(128, 0, 0);
constexpr uint32_t yellow = rgb(255, 255, 0);
constexpr uint32_t blue = rgb(0, 0, 255);

// Twice the squared distance of pixel centre (x, y) from the icon centre,
// in quarter pixels, so that everything stays integral.
int distance2(int x, int y) {
    // Coordinates are doubled: a pixel centre, x + 0.5, becomes 2x + 1 and the icon centre, 16,
    // becomes 32. The result is four times the squared distance in pixels, so pixel (15, 15) gives
    // 1 + 1 = 2.
    int dx = 2 * x + 1 - 32, dy = 2 * y + 1 - 32;
    return dx * dx + dy * dy;
}

void disc(Canvas& canvas, int left, int top, int radius, uint32_t fill, uint32_t outline) {
    // Limits in the same doubled, squared scale as distance2. Radius 15 gives 30 * 30 = 900
    // outside and 27 * 27 = 729 inside, a ring 1.5 pixels wide.
    int outer = (2 * radius) * (2 * radius), inner = (2 * radius - 3) * (2 * radius - 3);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int d = distance2(x, y);
            if (d <= inner)
                put_pixel(canvas, left + x, top + y, fill);
            else if (d <= outer)
                put_pixel(canvas, left + x, top + y, outline);
        }
}

void stop(Canvas& canvas, int left, int top) {
    disc(canvas, left, top, 15, red, dark_red);
    // A white cross, three pixels thick.
    for (int i = 9; i <= 22; ++i)
        for (int t = -1; t <= 1; ++t) {
            put_pixel(canvas, left + i + t, top + i, colour::highlight);
            put_pixel(canvas, left + 31 - i + t, top + i, colour::highlight);
        }
}

void warning(Canvas& canvas, int left, int top) {
    // A triangle with its apex at the top centre and its base on row 29.
    for (int y = 2; y <= 29; ++y) {
        // Grows from 0 on row 2 to 15 on row 29, so a row spans columns 15 to 16 at the apex and 0
        // to 31 at the base.
        int half = (y - 2) * 15 / 27;
        for (int x = 16 - half - 1; x <= 15 + half + 1; ++x) {
            bool edge = x <= 16 - half || x >= 15 + half || y >= 28;
            put_pixel(canvas, left + x, top + y, edge ? colour::text : yellow);
        }
    }
    fill_rect(canvas, Rect{left + 14, top + 10, left + 18, top + 22}, colour::text);
    fill_rect(canvas, Rect{left + 14, top + 24, left + 18, top + 27}, colour::text);
}

void balloon(Canvas& canvas, int left, int top, UINT icon) {
    disc(canvas, left, top, 14, colour::window, colour::text);
    if (icon == MB_ICONASTERISK) {
        fill_rect(canvas, Rect{left + 14, top + 7, left + 18, top + 11}, blue);
        fill_rect(canvas, Rect{left + 14, top + 13, left + 18, top + 25}, blue);
        fill_rect(canvas, Rect{left + 12, top + 13, left + 14, top + 15}, blue);
        fill_rect(canvas, Rect{left + 12, top + 23, left + 20, top + 25}, blue);
        return;
    }
    const Font* font = font_get("MS Sans Serif", 18);
    FontMetrics m = font_metrics(font);
    int w = text_width(font, "?");
    // Drawing the glyph twice, one pixel apart, thickens its strokes.
    for (int bold = 0; bold < 2; ++bold)
        draw_text(canvas, font, left + (32 - w) / 2 + bold, top + (32 - m.height) / 2, "?", blue);
}

}  // namespace

void draw_message_icon(Canvas& canvas, int left, int top, UINT icon) {
    switch (icon & MB_ICONMASK) {
    case MB_ICONHAND: stop(canvas, left, top); break;
    case MB_ICONEXCLAMATION: warning(canvas, left, top); break;
    case MB_ICONASTERISK:
    case MB_ICONQUESTION: balloon(canvas, left, top, icon & MB_ICONMASK); break;
    default: break;
    }
}

}  // namespace platform::ui
