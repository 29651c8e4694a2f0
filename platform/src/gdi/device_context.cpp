// Device contexts: memory contexts holding a bitmap, contexts drawing into a
// window layer's surface, and the display context whose pixels come from the
// screen source.
#include "gdi/dc_access.h"

#include <cstring>
#include <strings.h>

namespace {

// Creates, selects into and deletes device contexts, and turns one into the DrawTarget or Surface
// that a blit works on. Handles are looked up in the registry first, so a stale one gets a null,
// FALSE or CLR_INVALID result. A memory context and its bitmap point at each other through bitmap
// and selected_in, and both sides must change together. The display context holds no pixels: its
// size and reads go through this one shared source, whose empty default means a 0 x 0 screen.
ScreenSource screen_source;

HDC__* new_dc(DcKind kind) {
    auto* dc = new HDC__;
    dc->kind = kind;
    platform::gdi::register_object(&dc->header);
    return dc;
}

RECT whole(const Surface& s) { return RECT{0, 0, s.width, s.height}; }

// Rectangles that do not meet give an empty one, never a negative size: 0..10 with 20..30 gives
// left 20 and right 10, and right is then raised to 20.
RECT intersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// The clip is in surface pixels, so the origin is not added to it. Cutting it to the surface keeps
// drawing inside the block: 600..900 on a surface 800 wide becomes 600..800.
void aim(HDC__* dc, const Surface& target, int origin_x, int origin_y, const RECT* clip) {
    dc->surface = target;
    dc->origin_x = origin_x;
    dc->origin_y = origin_y;
    dc->clip = clip ? intersect(*clip, whole(target)) : whole(target);
}

}  // namespace

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    // Null is accepted, a dead handle is not. Testing before the bitmap is made leaves nothing to
    // free on refusal.
    if (hdc != nullptr && platform::gdi::dc(hdc) == nullptr) return nullptr;
    HBITMAP__* stock = platform::gdi::new_bitmap(1, 1, true);
    if (stock == nullptr) return nullptr;
    stock->stock = true;
    HDC__* dc = new_dc(DcKind::Memory);
    dc->default_bitmap = stock;
    dc->bitmap = stock;
    stock->selected_in = dc;
    return dc;
}

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const DEVMODEA*) {
    if (driver == nullptr || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
    return new_dc(DcKind::Display);
}

BOOL WINAPI DeleteDC(HDC hdc) {
    HDC__* dc = platform::gdi::dc(hdc);
    if (dc == nullptr) return FALSE;
    // Only a caller's bitmap is released here; the context's own is deleted below. Surface and
    // display contexts have null for both, so they skip both steps.
    if (dc->bitmap != dc->default_bitmap) platform::gdi::release_bitmap(dc->bitmap);
    if (dc->default_bitmap) {
        // Unregistered before the delete, so the registry never lists freed memory.
        platform::gdi::unregister(&dc->default_bitmap->header);
        delete dc->default_bitmap;
    }
    platform::gdi::unregister(&dc->header);
    delete dc;
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object) {
    HDC__* dc = platform::gdi::dc(hdc);
    HBITMAP__* b = platform::gdi::bitmap(object);
    if (dc == nullptr || b == nullptr || dc->kind != DcKind::Memory) return nullptr;
    // Must come before the selected_in test, which would refuse a bitmap this context already
    // holds.
    if (b == dc->bitmap) return b;
    // Another context's own first bitmap dies with that context: never lend it out.
    if (b->stock && b != dc->default_bitmap) return nullptr;
    // A bitmap lives in one memory context at a time.
    if (b->selected_in != nullptr) return nullptr;
    HBITMAP__* previous = dc->bitmap;
    dc->bitmap = b;
    b->selected_in = dc;
    // Read before the release, which may free the bitmap. If A was deleted while selected,
    // selecting B frees A and returns null, although B is now in place.
    bool gone = previous && previous->doomed;
    if (previous) platform::gdi::release_bitmap(previous);
    return gone ? nullptr : previous;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF colour) {
    HDC__* dc = platform::gdi::dc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    COLORREF old = dc->background;
    // Dropping the high byte keeps a stored colour from ever equalling CLR_INVALID, so the old
    // value returned can be told from a failure.
    dc->background = colour & 0xFFFFFF;
    return old;
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    HDC__* dc = platform::gdi::dc(hdc);
    return dc ? dc->background : CLR_INVALID;
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF colour) {
    HDC__* dc = platform::gdi::dc(hdc);
    if (dc == nullptr) return CLR_INVALID;
    COLORREF old = dc->text;
    dc->text = colour & 0xFFFFFF;
    return old;
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    HDC__* dc = platform::gdi::dc(hdc);
    return dc ? dc->text : CLR_INVALID;
}

HDC platform::gdi::surface_dc(const Surface& target, int origin_x, int origin_y, const RECT* clip) {
    HDC__* dc = new_dc(DcKind::Surface);
    aim(dc, target, origin_x, origin_y, clip);
    return dc;
}

void platform::gdi::retarget_surface_dc(HDC hdc, const Surface& target, int origin_x, int origin_y,
                                        const RECT* clip) {
    HDC__* dc = platform::gdi::dc(hdc);
    if (dc && dc->kind == DcKind::Surface) aim(dc, target, origin_x, origin_y, clip);
}

void platform::gdi::set_screen_source(const ScreenSource* source) {
    // The struct is copied, so the caller's may go away, but what its context pointer refers to
    // must last as long as the source is in use.
    screen_source = source ? *source : ScreenSource{};
}

void platform::gdi::screen_size(int* width, int* height) {
    *width = 0;
    *height = 0;
    if (screen_source.size) screen_source.size(screen_source.context, width, height);
    if (*width < 0) *width = 0;
    if (*height < 0) *height = 0;
}

bool platform::gdi::screen_read(int x, int y, int width, int height, uint32_t* out, int out_stride) {
    return screen_source.read &&
           screen_source.read(screen_source.context, x, y, width, height, out, out_stride);
}

bool platform::gdi::dc_surface(HDC hdc, Surface* out) {
    HDC__* dc = platform::gdi::dc(hdc);
    if (dc == nullptr || out == nullptr) return false;
    if (dc->kind == DcKind::Surface) {
        *out = dc->surface;
        return true;
    }
    // A new memory context gives false here, because its first bitmap is 1-bit.
    if (dc->kind == DcKind::Memory) return platform::gdi::bitmap_surface(dc->bitmap, out);
    return false;
}

bool platform::gdi::target(HDC__* dc, DrawTarget* t) {
    // Unpacking first means source_target finds plain pixels and hands out a pointer that can be
    // written.
    if (dc->kind == DcKind::Memory) platform::gdi::unpack_bitmap(dc->bitmap);
    return platform::gdi::source_target(dc, t);
}

bool platform::gdi::source_target(HDC__* dc, DrawTarget* t) {
    *t = DrawTarget{};
    switch (dc->kind) {
    case DcKind::Memory: {
        HBITMAP__* b = dc->bitmap;
        if (b == nullptr) return false;
        // Transfers read 1-bit pixels a byte each.
        if (b->bits_packed()) platform::gdi::unpack_bits(b);
        t->mono = b->mono;
        t->clean = !b->mono;  // every writer of a bitmap's colour pixels drops the high byte
        // The pointers lead into the bitmap's own vectors, so they hold only until it is packed,
        // unpacked or freed.
        t->colour = b->mono || b->packed() ? nullptr : b->colour.data();
        t->index = b->packed() ? b->index.data() : nullptr;
        t->nibbles = b->packed() && b->nibbles;
        t->pairs = t->nibbles ? b->pairs.data() : nullptr;
        t->palette = b->packed() ? b->palette.data() : nullptr;
        t->bits = b->mono ? b->bits.data() : nullptr;
        t->stride = b->width;
        t->clip = RECT{0, 0, b->width, b->height};
        return true;
    }
    case DcKind::Surface:
        if (dc->surface.pixels == nullptr) return false;
        t->colour = dc->surface.pixels;
        t->stride = dc->surface.stride;
        t->origin_x = dc->origin_x;
        t->origin_y = dc->origin_y;
        // clean stays false: the surface's owner may have left anything in the high byte.
        t->clip = dc->clip;
        return true;
    case DcKind::Display: {
        int w, h;
        platform::gdi::screen_size(&w, &h);
        // No pixel pointer is set; a reader has to see this flag and call screen_read.
        t->display = true;
        t->clip = RECT{0, 0, w, h};
        return true;
    }
    }
    return false;
}
