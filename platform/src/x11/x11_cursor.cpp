// Cursors: the program's cursors are two-colour pictures, so a pixmap cursor
// (a bitmap and a mask, a dark and a light colour) shows them exactly.
#include "x11/x11_cursor.h"

#include "x11/x11_display.h"
#include "x11/x11_screen_map.h"
#include "x11/x11_surfaces.h"

#include <X11/cursorfont.h>

#include <vector>

namespace platform::x11 {
namespace {

struct MadeCursor {
    std::uintptr_t id;
    Cursor cursor;
};

std::vector<MadeCursor> made;
Cursor arrow = 0;
Cursor current = 0;
bool grabbed = false;

Cursor make_cursor(const platform::backend::CursorImage& image) {
    X11Connection& c = x11();
    const int k = x11_screen_map().scale;  // as large as the windows it shows over
    const int w = image.width * k, h = image.height * k;
    const int row_bytes = (w + 7) / 8;
    std::vector<char> source(static_cast<size_t>(row_bytes * h), 0), mask(source.size(), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = image.argb[static_cast<size_t>(y / k) * static_cast<size_t>(image.width) +
                                          static_cast<size_t>(x / k)];
            if ((p >> 24) < 128) continue;
            const int luminance =
                (299 * ((p >> 16) & 0xff) + 587 * ((p >> 8) & 0xff) + 114 * (p & 0xff)) / 1000;
            const size_t byte = static_cast<size_t>(y * row_bytes + x / 8);
            const char bit = static_cast<char>(1 << (x % 8));  // XBM bit order: lowest bit leftmost
            mask[byte] = static_cast<char>(mask[byte] | bit);
            if (luminance < 128) source[byte] = static_cast<char>(source[byte] | bit);  // foreground: dark
        }
    }
    Pixmap source_map = XCreateBitmapFromData(c.display, c.root, source.data(), static_cast<unsigned>(w),
                                              static_cast<unsigned>(h));
    Pixmap mask_map = XCreateBitmapFromData(c.display, c.root, mask.data(), static_cast<unsigned>(w),
                                            static_cast<unsigned>(h));
    XColor dark{}, light{};
    dark.red = dark.green = dark.blue = 0;
    light.red = light.green = light.blue = 0xffff;
    dark.flags = light.flags = DoRed | DoGreen | DoBlue;
    const int hot_x = image.hot_x < 0 || image.hot_x >= image.width ? 0 : image.hot_x * k;
    const int hot_y = image.hot_y < 0 || image.hot_y >= image.height ? 0 : image.hot_y * k;
    Cursor cursor = XCreatePixmapCursor(c.display, source_map, mask_map, &dark, &light,
                                        static_cast<unsigned>(hot_x), static_cast<unsigned>(hot_y));
    XFreePixmap(c.display, source_map);
    XFreePixmap(c.display, mask_map);
    return cursor;
}

}  // namespace

Cursor x11_current_cursor() {
    X11Connection& c = x11();
    if (!current && c.display && !c.lost) {
        if (!arrow) arrow = XCreateFontCursor(c.display, XC_left_ptr);
        current = arrow;
    }
    return current;
}

Cursor x11_cursor_of_new_window() {
    // Until a cursor is asked for, a window shows its parent's: the arrow
    // of the theme is loaded (libXcursor and its files) on first use, not
    // before the first window is mapped.
    return current;
}

void x11_set_cursor(const platform::backend::CursorImage* image) {
    X11Connection& c = x11();
    if (!c.display || c.lost) return;
    Cursor wanted = 0;
    if (!image || !image->argb || image->width <= 0 || image->height <= 0) {
        if (!arrow) arrow = XCreateFontCursor(c.display, XC_left_ptr);
        wanted = arrow;
    } else {
        for (const MadeCursor& m : made)
            if (m.id == image->id) wanted = m.cursor;
        if (!wanted) {
            wanted = make_cursor(*image);
            made.push_back({image->id, wanted});
        }
    }
    if (wanted == current) return;
    current = wanted;
    for (X11Surface* s : x11_stack()) XDefineCursor(c.display, s->window, current);
    // During a grab the pointer may be anywhere; the grab's cursor shows there.
    if (grabbed)
        XChangeActivePointerGrab(c.display, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, current,
                                 CurrentTime);
    XFlush(c.display);
}

void x11_note_grab(bool active) { grabbed = active; }

void x11_cursor_release() {
    made.clear();
    arrow = current = 0;
}

}  // namespace platform::x11
