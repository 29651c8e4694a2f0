// The headless backend: surfaces kept in memory and composed over the
// wallpaper in z-order through their shapes; a virtual clock that moves only
// when the driver grants time or the program waits for a timer.
#include "headless/desktop.h"

#include "headless/pixel_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::headless {

// Keeps a whole desktop in memory behind the backend's function table, so a program can run with
// no real screen. Surfaces sit in one list and their ids in a separate order, front first: hit
// tests walk it forwards, painting walks it backwards. Presented pixels are copied into the
// surface at once, but the screen is only put together when it is read. Time is a number that
// wait_event moves on, either by itself or within the budget granted by a driver, with which it
// trades turns through the handover.
Desktop& desktop() {
    static Desktop* d = [] {
        auto* fresh = new Desktop;  // never destroyed: a parked program may outlive main
        fresh->events.reserve(64);
        return fresh;
    }();
    return *d;
}

// Allocated once and never freed, since a parked thread may still be waiting on its mutex and
// condition variable.
Handover& handover() {
    static Handover* h = new Handover;
    return *h;
}

// Gives null for an unknown id. The pointer leads into the list, and destroying a surface shifts
// the records after it, so look the id up again instead of keeping the pointer.
HSurface* surface(platform::backend::SurfaceId id) {
    for (auto& s : desktop().surfaces)
        if (s.id == id) return &s;
    return nullptr;
}

namespace {

// The shape's mask, drawn again when the shape or the size changed since.
const std::uint8_t* shape_mask(const HSurface& s) {
    // Rectangles are in surface coordinates and are cut to the surface. On one 10 wide, a
    // rectangle from -3 to 4 marks columns 0 to 3; overlapping rectangles simply mark a pixel
    // twice.
    if (s.mask_stale) {
        s.mask.assign(static_cast<size_t>(s.width) * s.height, 0);
        for (const platform::backend::Rect& r : s.shape) {
            const int left = std::max(0, r.left), right = std::min(s.width, r.right);
            if (left >= right) continue;
            for (int y = std::max(0, r.top); y < std::min(s.height, r.bottom); ++y)
                std::fill_n(
                    s.mask.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * s.width + left),
                    right - left, 1);
        }
        s.mask_stale = false;
    }
    return s.mask.data();
}

// Right and bottom edges are outside. The mask lookup relies on resize having made width and
// height match rect, so that lx and ly stay within the mask.
bool inside(const HSurface& s, int x, int y) {
    if (!s.visible || x < s.rect.left || x >= s.rect.right || y < s.rect.top || y >= s.rect.bottom)
        return false;
    if (!s.shaped) return true;
    int lx = x - s.rect.left, ly = y - s.rect.top;
    return shape_mask(s)[static_cast<size_t>(ly) * s.width + lx] != 0;
}

// Keeps the top left part that both sizes share and fills the rest with 0: going from 4 x 3 to 6 x
// 2 keeps four pixels in each of two rows. A plain move returns early with the pixels untouched.
void resize(HSurface& s) {
    int w = std::max(0, s.rect.right - s.rect.left), h = std::max(0, s.rect.bottom - s.rect.top);
    if (w == s.width && h == s.height) return;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < std::min(h, s.height); ++y)
        std::copy_n(s.pixels.data() + static_cast<size_t>(y) * s.width, std::min(w, s.width),
                    pixels.data() + static_cast<size_t>(y) * w);
    s.pixels.swap(pixels);
    if (s.shaped) {
        // Reserved for the new size here, so that drawing the mask later, during a screen read,
        // needs no allocation.
        s.mask.reserve(static_cast<size_t>(w) * h);
        s.mask_stale = true;  // the shape as set, over the new size
    }
    // Set last, because the copy above still needs the old width as its source stride.
    s.width = w;
    s.height = h;
}

// Topmost surfaces form a block at the front of the order, and an ordinary one goes just behind
// it. With T1, T2, A, B, raising B gives T1, T2, B, A, while raising T2 gives T2, T1, A, B.
void to_front(platform::backend::SurfaceId id) {
    Desktop& d = desktop();
    HSurface* s = surface(id);
    if (!s) return;
    d.order.erase(std::remove(d.order.begin(), d.order.end(), id), d.order.end());
    auto pos = d.order.begin();
    if (!s->topmost)
        while (pos != d.order.end() && surface(*pos) && surface(*pos)->topmost) ++pos;
    d.order.insert(pos, id);
}

void screen_size(int* w, int* h) {
    *w = desktop().width;
    *h = desktop().height;
}

platform::backend::SurfaceId create_surface(const platform::backend::SurfaceDesc& desc) {
    Desktop& d = desktop();
    HSurface s;
    s.id = d.next_id++;
    s.rect = desc.rect;
    s.topmost = desc.topmost;
    s.managed = desc.has_caption;
    d.surfaces.push_back(s);
    // Works on the record in the list, not on the local copy, which gets no pixels.
    resize(d.surfaces.back());
    to_front(s.id);
    return s.id;
}

void destroy_surface(platform::backend::SurfaceId id) {
    Desktop& d = desktop();
    d.order.erase(std::remove(d.order.begin(), d.order.end(), id), d.order.end());
    d.surfaces.erase(
        std::remove_if(d.surfaces.begin(), d.surfaces.end(), [&](const HSurface& s) { return s.id == id; }),
        d.surfaces.end());
    // A grab must not outlive its surface; 0 means no grab.
    if (d.grab == id) d.grab = 0;
}

void set_title(platform::backend::SurfaceId, const char*) {}

// Hiding leaves the place in the order alone; showing always brings the surface to the front of
// its group.
void set_visible(platform::backend::SurfaceId id, bool visible) {
    if (HSurface* s = surface(id)) {
        s->visible = visible;
        if (visible) to_front(id);
    }
}

void set_rect(platform::backend::SurfaceId id, const platform::backend::Rect& r) {
    if (HSurface* s = surface(id)) {
        s->rect = r;
        resize(*s);
    }
}

void set_topmost(platform::backend::SurfaceId id, bool topmost) {
    if (HSurface* s = surface(id)) {
        s->topmost = topmost;
        // Needed in both directions: a surface that stops being topmost has to leave the front
        // block, and it lands right behind the ones that remain.
        to_front(id);
    }
}

void raise(platform::backend::SurfaceId id) { to_front(id); }

void set_shape(platform::backend::SurfaceId id, const platform::backend::Rect* rects, int count) {
    HSurface* s = surface(id);
    if (!s) return;
    // A negative count removes the shape and makes the full rectangle show again. A count of 0 is
    // different: the surface stays shaped with an empty mask, so it neither shows nor takes hits.
    if (count < 0) {
        s->shaped = false;
        s->shape.clear();
        s->mask.clear();
        s->mask_stale = false;
        return;
    }
    s->shaped = true;
    s->shape.assign(rects, rects + count);
    // The room now, the drawing when read: a screen read allocates nothing.
    s->mask.reserve(static_cast<size_t>(s->width) * s->height);
    s->mask_stale = true;
}

void present(platform::backend::SurfaceId id, const platform::backend::PixelView& view,
             const platform::backend::Rect& dirty) {
    HSurface* s = surface(id);
    if (!s || !view.pixels) return;
    // The dirty rectangle is cut to both the surface and the view, as either may be the smaller.
    // With dirty 0..100, a surface 80 wide and a view 60 wide, 60 columns are copied.
    int right = std::min({dirty.right, s->width, view.width});
    int bottom = std::min({dirty.bottom, s->height, view.height});
    const int top = std::max(0, dirty.top), left = std::max(0, dirty.left);
    if (right <= left || bottom <= top) return;
    // Kept without the high byte, as the screen shows them, so reads copy them as they are.
    copy_rows_clean(s->pixels.data() + static_cast<size_t>(top) * s->width + left, s->width,
                    view.pixels + static_cast<size_t>(top) * view.stride + left, view.stride, right - left,
                    bottom - top);
}

bool read_screen(int x, int y, int w, int h, std::uint32_t* out, int stride) {
    // An empty size counts as success with nothing written; only a null buffer or a negative size
    // fails.
    if (!out || w < 0 || h < 0) return false;
    compose(x, y, w, h, out, stride);
    return true;
}

void set_cursor(const platform::backend::CursorImage* c) { desktop().cursor = c ? c->id : 0; }
void grab_pointer(platform::backend::SurfaceId id) { desktop().grab = id; }
void ungrab_pointer() { desktop().grab = 0; }
void focus_surface(platform::backend::SurfaceId) {}
std::uint64_t now_ms() { return desktop().clock; }

// The program waits here. With a program thread, control goes back to the
// driver whenever the deadline lies beyond the time granted.
bool wait_event(std::uint64_t deadline, platform::backend::Event* out) {
    Desktop& d = desktop();
    for (;;) {
        // Events are tested before the deadline, so one already queued is delivered even when the
        // time is up.
        if (!d.events.empty()) {
            *out = d.events.front();
            d.events.erase(d.events.begin());
            return true;
        }
        // A deadline that is not ahead of the clock makes this a poll that never waits.
        if (deadline <= d.clock) return false;
        if (!d.driven) {
            if (deadline == UINT64_MAX) {
                std::fprintf(stderr,
                             "headless desktop: the program waits for input with no timer set and no "
                             "driver to send any; inject input or run it under zh_launch\n");
                std::abort();
            }
            // Without a driver nothing else can happen before the deadline, so the clock jumps to
            // it and the wait takes no real time.
            d.clock = deadline;
            return false;
        }
        // With the clock at 100 and budget_end at 150, a deadline of 120 sets the clock to 120 and
        // returns; a deadline of 200 parks the program.
        if (deadline <= d.budget_end) {
            d.clock = deadline;
            return false;
        }
        // Park: hand control to the driver until it grants more time or input.
        Handover& h = handover();
        std::unique_lock<std::mutex> lock(h.mutex);
        // Remembered so that a turn given under another generation does not wake this wait: both
        // tests must hold before the program goes on.
        std::uint64_t generation = h.generation;
        h.program_turn = false;
        h.cv.notify_all();
        // The wait releases the mutex so the driver can run. Afterwards the loop starts over,
        // because the queue, the clock and the budget may all have changed.
        h.cv.wait(lock, [&] { return h.program_turn && h.generation == generation; });
    }
}

bool message_box_shown(const platform::backend::MessageBoxNotice& n, int* answer, unsigned* after_ms) {
    Desktop& d = desktop();
    ZhMessageBox box{reinterpret_cast<HWND>(n.owner),
                     reinterpret_cast<HWND>(n.box),
                     n.text,
                     n.caption,
                     n.type,
                     n.type & 0xF0u};
    // Recorded before the hook is asked, so the box is listed even when nobody answers it. With no
    // hook, or an answer of 0, the outputs are left unset and the result is false.
    d.boxes.push_back(box);
    if (!d.box_hook) return false;
    ZhBoxAnswer a = d.box_hook(box);
    if (a.answer == 0) return false;
    *answer = a.answer;
    *after_ms = a.after_ms;
    return true;
}

bool clipboard_set(const char* text, std::size_t size) {
    Desktop& d = desktop();
    // The flag tells empty text from no text: an empty string can be read back successfully, while
    // null makes clipboard_get return false.
    d.clipboard_has_text = text != nullptr;
    d.clipboard.assign(text ? text : "", text ? size : 0);
    return true;
}

bool clipboard_get(std::string* out) {
    const Desktop& d = desktop();
    *out = d.clipboard_has_text ? d.clipboard : std::string();
    return d.clipboard_has_text;
}

bool foreign_active(std::uintptr_t* id, platform::backend::Rect* rect) {
    const Desktop& d = desktop();
    if (!d.foreign_active) return false;
    *id = d.foreign_id;
    *rect = d.foreign_rect;
    return true;
}

bool screen_blanked() { return desktop().blanked; }

// Filled by position, so the entries must stay in the order of Backend's members.
const platform::backend::Backend backend = {
    "headless",        screen_size,   create_surface, destroy_surface, set_title,      set_visible,
    set_rect,          set_topmost,   raise,          set_shape,       present,        read_screen,
    set_cursor,        grab_pointer,  ungrab_pointer, focus_surface,   now_ms,         wait_event,
    message_box_shown, clipboard_set, clipboard_get,  foreign_active,  screen_blanked,
};

}  // namespace

const platform::backend::Backend& headless_backend() { return backend; }

// The first hit from the front wins. Hidden surfaces and the holes in a shape let the search go on
// to those behind; 0 means only wallpaper is there.
platform::backend::SurfaceId surface_at(int x, int y) {
    for (platform::backend::SurfaceId id : desktop().order)
        if (HSurface* s = surface(id))
            if (inside(*s, x, y)) return id;
    return 0;
}

// Paints the read rectangle from the bottom up, straight into the caller's
// pixels: the wallpaper, then each visible surface in z-order through its
// shape. Needs no buffer of its own, so a read allocates nothing.
void compose(int x0, int y0, int w, int h, std::uint32_t* out, int stride) {
    Desktop& d = desktop();
    if (w <= 0 || h <= 0 || !out) return;
    // The part on the screen, in screen coordinates; the rest reads as black.
    const int left = std::max(x0, 0), top = std::max(y0, 0);
    // Reading 50 columns from x0 = -10 on a wide enough screen gives left 0 and right 40: ten
    // black pixels, then 40 from the screen.
    const int right = std::min(x0 + w, d.width), bottom = std::min(y0 + h, d.height);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = out + static_cast<size_t>(y) * stride;
        const int sy = y0 + y;
        if (sy < top || sy >= bottom || left >= right) {
            std::fill_n(row, w, 0u);
            continue;
        }
        if (left > x0) std::fill_n(row, left - x0, 0u);
        if (x0 + w > right) std::fill_n(row + (right - x0), x0 + w - right, 0u);
    }
    // The wallpaper is kept without the high byte.
    if (left < right && top < bottom)
        copy_rows(out + static_cast<size_t>(top - y0) * stride + (left - x0), stride,
                  d.wallpaper.data() + static_cast<size_t>(top) * d.width + left, d.width, right - left,
                  bottom - top);
    // Back to front, so that a nearer surface paints over those behind it.
    for (auto it = d.order.rbegin(); it != d.order.rend(); ++it) {
        const HSurface* s = surface(*it);
        if (!s || !s->visible) continue;
        // The surface's pixels cover its rectangle as far as they reach.
        const int sl = std::max(left, s->rect.left), st = std::max(top, s->rect.top);
        const int sr = std::min({right, s->rect.right, s->rect.left + s->width});
        const int sb = std::min({bottom, s->rect.bottom, s->rect.top + s->height});
        if (sr <= sl || sb <= st) continue;
        // One offset serves both the pixels and the mask, since each has rows of s->width. It is
        // above 0 when the read starts inside the surface.
        const size_t first = static_cast<size_t>(st - s->rect.top) * s->width + (sl - s->rect.left);
        std::uint32_t* row = out + static_cast<size_t>(st - y0) * stride + (sl - x0);
        if (s->shaped)
            copy_rows_masked(row, stride, s->pixels.data() + first, shape_mask(*s) + first, s->width, sr - sl,
                             sb - st);
        else
            copy_rows(row, stride, s->pixels.data() + first, s->width, sr - sl, sb - st);
    }
}

}  // namespace platform::headless
