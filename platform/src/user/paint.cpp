// Invalidation and painting: each top-level window owns a surface of pixels
// that its own and its children's device contexts draw into, and that the
// backend is given after every EndPaint and ReleaseDC. Also window shapes.
#include "user/state.h"

#include "gdi/dc_access.h"
#include "gdi/surface.h"
#include "regions/region.h"

#include <algorithm>

namespace platform::user {
namespace {

// Drawing goes into one pixel array per top-level window, and only its bounding dirty rectangle is
// presented. Invalidation stores an update area in each window; find_paint_target and UpdateWindow
// find the windows that have one, parents before children. BeginPaint then has the frame drawn,
// takes over the update area, has the background erased and hands out a pooled context clipped to
// that area, which EndPaint returns before presenting. Rectangles move between screen, client and
// surface coordinates, the last measured from the top-level window's corner, so each must be
// shifted before it is combined with another kind.
RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet collapse to zero size instead of a negative one: 0 to 10 with 20
    // to 30 gives left 20 and right 20.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Empty inputs are skipped, so a starting box of all zeros, as InvalidateRgn uses, does not drag
// the union to the origin.
RECT unite(const RECT& a, const RECT& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// A view, not a copy: it points into the window's pixel vector and goes stale when resize_surface
// swaps that vector. The stride counts pixels, not bytes.
Surface surface_of(Window* top) {
    Surface s;
    s.pixels = top->pixels.empty() ? nullptr : top->pixels.data();
    s.width = top->surface_width;
    s.height = top->surface_height;
    s.stride = top->surface_width;
    return s;
}

// The part of the top-level surface a window may draw into: its client area
// (or whole window) cut by every ancestor's client area.
RECT visible_in_surface(Window* w, bool whole_window) {
    Window* top = top_level_of(w);
    RECT topr = window_screen_rect(top);
    RECT r = whole_window ? window_screen_rect(w) : client_screen_rect(w);
    // The cuts are made in screen coordinates and shifted afterwards. A client area at x 50 to 250
    // under a parent's at 100 to 200 leaves 100 to 200; with the top-level window at x 80 this
    // becomes 20 to 120 in the surface.
    for (Window* p = find(w->parent); p; p = find(p->parent)) r = intersect(r, client_screen_rect(p));
    r = offset(r, -topr.left, -topr.top);
    return intersect(r, RECT{0, 0, top->surface_width, top->surface_height});
}

// Takes the first free context and points it at the new target, creating one only when all are in
// use. The pool therefore grows to the largest number held at once. A failed creation returns null
// and is not stored.
HDC pooled_dc(Window* w, const Surface& target, int ox, int oy, const RECT& clip) {
    for (auto& p : w->dcs)
        if (!p.in_use) {
            platform::gdi::retarget_surface_dc(p.dc, target, ox, oy, &clip);
            p.in_use = true;
            return p.dc;
        }
    HDC dc = platform::gdi::surface_dc(target, ox, oy, &clip);
    if (dc) w->dcs.push_back(PooledDc{dc, true});
    return dc;
}

HDC window_dc(Window* w, bool whole_window, const RECT* client_clip) {
    Window* top = top_level_of(w);
    if (!top || top->pixels.empty()) return nullptr;
    RECT topr = window_screen_rect(top);
    RECT area = whole_window ? window_screen_rect(w) : client_screen_rect(w);
    int ox = area.left - topr.left, oy = area.top - topr.top;
    RECT clip = visible_in_surface(w, whole_window);
    // The caller's clip is in client coordinates and must be moved by the context's origin before
    // it can be cut with the surface clip.
    if (client_clip) clip = intersect(clip, offset(*client_clip, ox, oy));
    HDC dc = pooled_dc(w, surface_of(top), ox, oy, clip);
    // Drawing through the context is not tracked, so the whole clip counts as changed from the
    // moment the context is handed out.
    if (dc) mark_dirty(top, clip);
    return dc;
}

// Asking for in_use as well makes a second release of the same context return false.
bool release_pooled(Window* w, HDC dc) {
    for (auto& p : w->dcs)
        if (p.dc == dc && p.in_use) {
            p.in_use = false;
            return true;
        }
    return false;
}

// Rows are written without further bounds checks, so the clip must lie inside the surface. The
// last cut in visible_in_surface sees to that.
void fill(Window* top, RECT r, const RECT& clip, std::uint32_t pixel) {
    r = intersect(r, clip);
    for (int y = r.top; y < r.bottom; ++y)
        std::fill_n(top->pixels.data() + static_cast<size_t>(y) * top->surface_width + r.left,
                    r.right - r.left, pixel);
}

// One ring of a 3D edge: top and left in one colour, bottom and right in another.
void ring(Window* top, const RECT& r, const RECT& clip, std::uint32_t top_left, std::uint32_t bottom_right) {
    fill(top, RECT{r.left, r.top, r.right, r.top + 1}, clip, top_left);
    fill(top, RECT{r.left, r.top, r.left + 1, r.bottom}, clip, top_left);
    // Drawn after the light sides, so the shared corners at top right and bottom left take the
    // bottom_right colour.
    fill(top, RECT{r.left, r.bottom - 1, r.right, r.bottom}, clip, bottom_right);
    fill(top, RECT{r.right - 1, r.top, r.right, r.bottom}, clip, bottom_right);
}

RECT shrink(const RECT& r, int n) { return RECT{r.left + n, r.top + n, r.right - n, r.bottom - n}; }

// The close box of a caption, in window coordinates.
RECT close_box(const Window* w) {
    // The box is 16 wide and 14 high. For a window 200 wide with a 3-pixel frame and no client
    // edge it spans x 179 to 195 and y 5 to 19. Painting and hit testing both use this function,
    // so the drawn box and the clickable one agree.
    int band = w->frame.left - ((w->ex_style & WS_EX_CLIENTEDGE) ? 2 : 0);
    int width = w->rect.right - w->rect.left;
    return RECT{width - band - 18, band + 2, width - band - 2, band + 16};
}

}  // namespace

// The rectangle is in surface coordinates, and the window must be the top-level one that owns the
// pixels. Only one bounding box is kept: marks at 0 to 10 and 90 to 100 present everything from 0
// to 100.
void mark_dirty(Window* top, const RECT& r) {
    if (empty(r)) return;
    top->dirty = top->has_dirty ? unite(top->dirty, r) : r;
    top->has_dirty = true;
}

void present_dirty(Window* top) {
    // With no surface or no pixels the dirty mark is left in place, so the change goes out with a
    // later call.
    if (!top || !top->has_dirty || !top->surface || top->pixels.empty()) return;
    platform::backend::PixelView view{top->pixels.data(), top->surface_width, top->surface_height,
                                      top->surface_width};
    platform::backend::current().present(
        top->surface, view,
        platform::backend::Rect{top->dirty.left, top->dirty.top, top->dirty.right, top->dirty.bottom});
    top->has_dirty = false;
}

void resize_surface(Window* top) {
    // A rectangle turned inside out counts as size zero, since a negative size would wrap when
    // converted to size_t.
    int w = std::max<int>(0, top->rect.right - top->rect.left);
    int h = std::max<int>(0, top->rect.bottom - top->rect.top);
    if (w == top->surface_width && h == top->surface_height) return;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h, 0);
    // The part common to both sizes keeps its picture at the top left; pixels gained by growing
    // start as zero.
    for (int y = 0; y < std::min(h, top->surface_height); ++y)
        std::copy_n(top->pixels.data() + static_cast<size_t>(y) * top->surface_width,
                    std::min(w, top->surface_width), pixels.data() + static_cast<size_t>(y) * w);
    // The old buffer is freed when this function returns, so contexts that still point to it have
    // to be retargeted below.
    top->pixels.swap(pixels);
    top->surface_width = w;
    top->surface_height = h;
    // Contexts still held keep drawing into the new pixels.
    Surface s = surface_of(top);
    for (auto& p : top->dcs)
        if (p.in_use) platform::gdi::retarget_surface_dc(p.dc, s, 0, 0, nullptr);
    mark_dirty(top, RECT{0, 0, w, h});
}

// Contexts still in use are deleted too, so handles given out earlier are dead after this.
void free_window_dcs(Window* w) {
    for (auto& p : w->dcs) DeleteDC(p.dc);
    w->dcs.clear();
}

// The rectangle is in client coordinates, and null means the whole client area. Repeated calls
// merge into one bounding area, and a request to erase stays set until BeginPaint takes it.
void invalidate_window(Window* w, const RECT* r, bool erase, bool with_frame) {
    RECT c = client_screen_rect(w);
    RECT client{0, 0, c.right - c.left, c.bottom - c.top};
    RECT area = r ? intersect(*r, client) : client;
    if (with_frame) w->frame_dirty = true;
    if (!empty(area)) {
        w->update = w->update_pending ? unite(w->update, area) : area;
        w->update_pending = true;
        if (erase) w->erase_pending = true;
    }
    // Children lying in the area are painted over by their parent: they
    // repaint after it.
    for (HWND k : w->children) {
        Window* child = find(k);
        if (!child || !(child->style & WS_VISIBLE)) continue;
        RECT kr = child->rect;  // the parent's client coordinates
        if (empty(intersect(kr, area))) continue;
        RECT kc = client_screen_rect(child);
        // With the parent's client area at x 100 and the child's at x 130, an area from 20 to 60
        // becomes -10 to 30, which the recursive call cuts to 0 to 30. Children always get their
        // frame redrawn and background erased, whatever the caller asked for the parent.
        RECT inner = offset(area, c.left - kc.left, c.top - kc.top);
        invalidate_window(child, &inner, true, true);
    }
}

namespace {

bool needs_paint(Window* w) { return w->update_pending || w->frame_dirty; }

bool in_filter(HWND filter, HWND window) { return !filter || filter == window || IsChild(filter, window); }

// A window is reported before its children, so that a parent's painting does not land on top of a
// child already painted. A hidden window ends the search of its whole subtree. The filter decides
// only what is reported, and the walk still goes through windows outside it.
bool find_in_tree(Window* w, HWND filter, HWND* out) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (needs_paint(w) && in_filter(filter, w->handle)) {
        *out = w->handle;
        return true;
    }
    for (HWND k : w->children)
        if (Window* child = find(k))
            if (find_in_tree(child, filter, out)) return true;
    return false;
}

void paint_now(HWND window) {
    Window* w = find(window);
    if (!w || !IsWindowVisible(window)) return;
    if (needs_paint(w)) SendMessageA(window, WM_PAINT, 0, 0);
    // By index: a child may go while its siblings paint.
    for (size_t i = 0; (w = find(window)) && i < w->children.size(); ++i) paint_now(w->children[i]);
}

}  // namespace

// Top-level windows are tried in list order. When nothing is due, the output is left untouched.
bool find_paint_target(HWND filter, HWND* out) {
    for (HWND h : state().top_levels)
        if (Window* w = find(h))
            if (find_in_tree(w, filter, out)) return true;
    return false;
}

void paint_frame(Window* w) {
    Window* top = top_level_of(w);
    if (!top || top->pixels.empty()) return;
    const FrameMetrics& m = w->frame;
    if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) return;
    RECT topr = window_screen_rect(top);
    RECT wr = offset(window_screen_rect(w), -topr.left, -topr.top);
    RECT clip = visible_in_surface(w, true);
    int edge = (w->ex_style & WS_EX_CLIENTEDGE) ? 2 : 0;
    // What remains is the outer border: a left frame of 5 with a client edge gives 3. One pixel is
    // drawn as a plain line, three or more as a raised edge filled inwards with the face colour;
    // at 4 the filler rings are numbers 2 and 3.
    int band = m.left - edge - ((w->ex_style & WS_EX_STATICEDGE) ? 1 : 0);

    if (band == 1) {
        ring(top, wr, clip, sys_pixel(COLOR_WINDOWFRAME), sys_pixel(COLOR_WINDOWFRAME));
    } else if (band >= 3) {
        ring(top, wr, clip, sys_pixel(COLOR_3DLIGHT), sys_pixel(COLOR_3DDKSHADOW));
        ring(top, shrink(wr, 1), clip, sys_pixel(COLOR_BTNHIGHLIGHT), sys_pixel(COLOR_BTNSHADOW));
        for (int i = 2; i < band; ++i)
            ring(top, shrink(wr, i), clip, sys_pixel(COLOR_BTNFACE), sys_pixel(COLOR_BTNFACE));
    }
    RECT inner = shrink(wr, band);
    if (m.caption) {
        // The caption height includes a separating line below the bar: a caption of 19 gives 18
        // rows of bar and one row of face colour.
        RECT bar{inner.left, inner.top, inner.right, inner.top + m.caption - 1};
        bool active = state().active == top->handle;
        fill(top, bar, clip, sys_pixel(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        fill(top, RECT{inner.left, bar.bottom, inner.right, bar.bottom + 1}, clip, sys_pixel(COLOR_BTNFACE));
        RECT text_clip = bar;
        if (w->style & WS_SYSMENU) {
            RECT box = offset(close_box(w), wr.left, wr.top);
            // Leaves a two-pixel gap, so a long title is cut before it reaches the close box.
            text_clip.right = box.left - 2;
            fill(top, box, clip, sys_pixel(COLOR_BTNFACE));
            ring(top, box, clip, sys_pixel(COLOR_BTNHIGHLIGHT), sys_pixel(COLOR_3DDKSHADOW));
            ring(top, shrink(box, 1), clip, sys_pixel(COLOR_BTNFACE), sys_pixel(COLOR_BTNSHADOW));
            // The cross: two diagonals, two pixels thick.
            int cx = box.left + 4, cy = box.top + 3;
            // Each row paints two pixels per stroke, making a cross 8 wide and 7 high. Row 0
            // covers columns 0, 1, 6 and 7, and in row 3 both strokes meet on columns 3 and 4.
            for (int i = 0; i < 7; ++i) {
                for (int t = 0; t < 2; ++t) {
                    fill(top, RECT{cx + i + t, cy + i, cx + i + t + 1, cy + i + 1}, clip,
                         sys_pixel(COLOR_BTNTEXT));
                    fill(top, RECT{cx + 6 - i + t, cy + i, cx + 7 - i + t, cy + i + 1}, clip,
                         sys_pixel(COLOR_BTNTEXT));
                }
            }
        }
        // Text needs a painter set through set_caption_text_painter; without one the bar is drawn
        // blank.
        if (state().caption_painter && !w->text.empty()) {
            WindowPixels view{
                top->pixels.data(),        top->surface_width, top->surface_height, top->surface_width, 0, 0,
                intersect(text_clip, clip)};
            state().caption_painter(view, bar.left + 3, bar.top + 2, w->text.c_str(),
                                    GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT), true,
                                    view.clip);
        }
        // Moves the top below the caption, so the client edge drawn next encloses only the area
        // under it.
        inner.top += m.caption;
    }
    if (edge) {
        // Dark above and light below, the reverse of the outer border, which makes the client area
        // look sunken.
        ring(top, inner, clip, sys_pixel(COLOR_BTNSHADOW), sys_pixel(COLOR_BTNHIGHLIGHT));
        ring(top, shrink(inner, 1), clip, sys_pixel(COLOR_3DDKSHADOW), sys_pixel(COLOR_3DLIGHT));
    }
    // Only marked here; the frame reaches the display with the next present.
    mark_dirty(top, intersect(wr, clip));
}

// The order of the tests matters: the close box lies inside the caption strip and must be tried
// first. With a band of 3 and a caption of 19, the strip covers y 3 to 21 inside the window.
// Whatever is left of the window is HTBORDER.
LRESULT frame_hit_test(Window* w, POINT screen) {
    RECT wr = window_screen_rect(w);
    if (screen.x < wr.left || screen.x >= wr.right || screen.y < wr.top || screen.y >= wr.bottom)
        return HTNOWHERE;
    RECT c = client_screen_rect(w);
    if (screen.x >= c.left && screen.x < c.right && screen.y >= c.top && screen.y < c.bottom) return HTCLIENT;
    if (w->frame.caption) {
        int band = w->frame.left - ((w->ex_style & WS_EX_CLIENTEDGE) ? 2 : 0);
        POINT p{screen.x - wr.left, screen.y - wr.top};
        RECT box = close_box(w);
        if ((w->style & WS_SYSMENU) && p.x >= box.left && p.x < box.right && p.y >= box.top &&
            p.y < box.bottom)
            return HTCLOSE;
        if (p.y >= band && p.y < band + w->frame.caption) return HTCAPTION;
    }
    return HTBORDER;
}

// Fills the client area (cut to the update area) with the class brush:
// false when the class has none, so nothing is erased.
bool erase_background(Window* w, HDC) {
    HBRUSH brush = w->cls->background;
    if (!brush) return false;
    // A system-colour brush is the colour index plus one, not a real object: COLOR_WINDOW, 5,
    // arrives as 6. The offset leaves zero free to mean no brush.
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(brush);
    if (value == 0 || value > 64) return false;  // only system-colour brushes exist here
    Window* top = top_level_of(w);
    if (!top || top->pixels.empty()) return false;
    RECT clip = visible_in_surface(w, false);
    RECT c = client_screen_rect(w);
    RECT topr = window_screen_rect(top);
    // Reads the window's update area, which BeginPaint sets for the length of WM_ERASEBKGND.
    // Pixels are filled directly, so the context passed in is not used.
    RECT area = offset(w->update, c.left - topr.left, c.top - topr.top);
    fill(top, area, clip, sys_pixel(static_cast<int>(value) - 1));
    mark_dirty(top, intersect(area, clip));
    return true;
}

}  // namespace platform::user

using namespace platform::user;

// A null window invalidates every top-level window, each reading the rectangle in its own client
// coordinates. A handle that is not null but unknown fails.
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    Window* w = find(window);
    if (!w) {
        if (window) return FALSE;
        for (HWND h : state().top_levels) InvalidateRect(h, rect, erase);
        return TRUE;
    }
    invalidate_window(w, rect, erase != FALSE, false);
    return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase) {
    Window* w = find(window);
    if (!w) return FALSE;
    if (!region) {
        invalidate_window(w, nullptr, erase != FALSE, false);
        return TRUE;
    }
    static std::vector<RECT> rects;  // kept between calls
    rects.clear();
    if (!platform::regions::region_rects(region, rects)) return FALSE;
    RECT box{0, 0, 0, 0};
    // The region is reduced to its bounding box: pieces at 0 to 10 and 90 to 100 also repaint the
    // space between them. An empty region invalidates nothing but still succeeds.
    for (const RECT& r : rects) box = unite(box, r);
    if (!empty(box)) invalidate_window(w, &box, erase != FALSE, false);
    return TRUE;
}

// Paints the window and its visible descendants before returning, instead of waiting for the
// message loop.
BOOL WINAPI UpdateWindow(HWND window) {
    if (!find(window)) return FALSE;
    paint_now(window);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = find(window);
    if (!w || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    if (w->frame_dirty) {
        // Cleared before the message is sent, so a frame invalidated again while it is being drawn
        // is kept for the next paint.
        w->frame_dirty = false;
        SendMessageA(window, WM_NCPAINT, 1, 0);
        if (!(w = find(window))) return nullptr;
    }
    RECT area = w->update_pending ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->erase_pending;
    // The pending flags are dropped before any drawing, so areas invalidated by the erase or paint
    // handler ask for a new WM_PAINT. With nothing pending the area is empty and the context clips
    // everything away.
    w->update_pending = false;
    w->erase_pending = false;
    HDC dc = window_dc(w, false, &area);
    if (!dc) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = area;
    paint->fErase = TRUE;
    if (erase) {
        RECT saved = w->update;
        w->update = area;
        // A nonzero answer means the background has been erased, so fErase becomes FALSE; zero
        // leaves the erasing to the caller.
        paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
        if ((w = find(window))) w->update = saved;
    }
    return dc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
    Window* w = find(window);
    if (!w) return FALSE;
    if (paint && paint->hdc) release_pooled(w, paint->hdc);
    // Presents all that is dirty in the top-level window, including marks left by its other
    // children and by frame painting.
    present_dirty(top_level_of(w));
    return TRUE;
}

// A null window gives a display context created for this call, outside any pool, which ReleaseDC
// deletes again.
HDC WINAPI GetDC(HWND window) {
    Window* w = find(window);
    if (!w) return window ? nullptr : CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    return window_dc(w, false, nullptr);
}

HDC WINAPI GetWindowDC(HWND window) {
    Window* w = find(window);
    if (!w) return window ? nullptr : CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    return window_dc(w, true, nullptr);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    Window* w = find(window);
    if (!w) {
        if (!window && dc) return DeleteDC(dc);
        return 0;
    }
    // A context this window does not currently hold, such as one released twice, returns 0 and
    // presents nothing.
    if (!release_pooled(w, dc)) return 0;
    present_dirty(top_level_of(w));
    return 1;
}

int WINAPI SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    Window* w = find(window);
    if (!w) return 0;
    // Kept between calls, its size too: a shape that changes every tick
    // allocates nothing here, and region_rects writes over what it holds.
    static std::vector<RECT> rects;
    if (!region) rects.clear();
    // On failure the window keeps its old region, and the caller still owns the new one.
    if (region && !platform::regions::region_rects(region, rects)) return 0;
    // A shape set again as it was (the same picture on the next tick) has
    // nothing new to tell the display.
    const bool same =
        w->region != nullptr && region != nullptr && w->shape.size() == rects.size() &&
        std::equal(rects.begin(), rects.end(), w->shape.begin(), [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        });
    // The window takes ownership of the region it is given, so the caller must not delete it after
    // success. The previous one is deleted here, unless the same handle was passed again.
    if (w->region && w->region != region) DeleteObject(w->region);
    w->region = region;
    // An empty region and no region both have an empty list, yet one hides everything and the
    // other nothing. The comparison therefore also asks for a region on both sides, so a change
    // between the two reaches the backend.
    if (!same) {
        // The new list becomes the window's, and the old one's room is used
        // for the next: the two grow to the largest shape once and stay.
        w->shape.swap(rects);
        update_backend_shape(w);
    }
    if (redraw && (w->style & WS_VISIBLE)) invalidate_window(w, nullptr, true, true);
    return 1;
}

// Copies into the caller's region, and the window keeps its own. The result comes from the number
// of stored rectangles: none is NULLREGION, one SIMPLEREGION, more COMPLEXREGION.
int WINAPI GetWindowRgn(HWND window, HRGN region) {
    Window* w = find(window);
    if (!w || !w->region || !region) return ERROR;
    CombineRgn(region, w->region, nullptr, RGN_COPY);
    if (w->shape.empty()) return NULLREGION;
    return w->shape.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

namespace platform::user {

void update_backend_shape(Window* w) {
    // A child's region is not sent to the backend, though in_shape still respects it for hit
    // tests.
    if (w->parent || !w->surface) return;
    if (!w->region) {
        // A count of -1 means no shape, unlike the count of 0 that an empty region passes below.
        platform::backend::current().set_shape(w->surface, nullptr, -1);
        return;
    }
    static std::vector<platform::backend::Rect> rects;
    rects.resize(w->shape.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = w->shape[i];
        rects[i] = platform::backend::Rect{r.left, r.top, r.right, r.bottom};
    }
    platform::backend::current().set_shape(w->surface, rects.data(), static_cast<int>(rects.size()));
}

// Lends the top-level window's pixels for direct drawing, with the client corner as origin and a
// clip the caller has to respect. The pointer is good only until resize_surface replaces the
// buffer. The clip is marked dirty at once, but nothing is shown until something presents it, such
// as present_window.
bool window_pixels(HWND window, WindowPixels* out) {
    Window* w = find(window);
    Window* top = top_level_of(w);
    if (!w || !top || !out) return false;
    RECT c = client_rect_in_surface(w);
    *out = WindowPixels{top->pixels.data(),          top->surface_width,       top->surface_height,
                        top->surface_width,          static_cast<int>(c.left), static_cast<int>(c.top),
                        visible_in_surface(w, false)};
    mark_dirty(top, out->clip);
    return true;
}

void present_window(HWND window) { present_dirty(top_level_of(find(window))); }

// One painter serves all windows. Captions already drawn stay as they are until their frame is
// painted again.
void set_caption_text_painter(TextPainter painter) { state().caption_painter = painter; }

}  // namespace platform::user
