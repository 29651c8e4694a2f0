// Layer surfaces: showing and hiding them, moving them by their margins,
// their shape as the input region and as alpha 0 in the pixels, presents
// into whichever of the two buffers the compositor released.
#include "wayland/wl_surfaces.h"

#include "wayland/wl_connection.h"
#include "wayland/wl_input.h"
#include "wayland/wl_regions.h"
#include "wayland/wl_outputs.h"

#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "wayland/wl_layer_shell.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace platform::wayland {
namespace {

using platform::backend::Rect;
using platform::backend::SurfaceId;

// Shows the program's windows as layer surfaces, placed by margins from the top left corner of an
// output. A window's record lives in owned from creation to destruction, while its Wayland objects
// exist only between map and unmap. The setters record the new state and mark what is due;
// wl_present sends that together with the pixels. wl_surfaces_settle sends what is left over when
// the caller is about to sleep, and names a surface whose picture must be presented again. No
// picture is attached before the compositor's first configure. stack orders the same records for
// hit tests.
std::vector<WlSurface*> stack;  // bottom to top
// Each record has its own allocation, so the pointers in stack and in the listeners stay valid
// while this vector grows.
std::vector<std::unique_ptr<WlSurface>> owned;
// Starts at 1 because 0 stands for no surface in what wl_surface_at and wl_surfaces_settle return.
SurfaceId next_id = 1;
// Buffer pixels per surface pixel, 1 to 8. wl_surfaces_settle changes it; a surface's own scale is
// the one its last commit was made for and catches up in wl_present.
int current_scale = 1;
uint32_t preferred_120 = 0;  // the fractional scale the compositor prefers, 0: none said

bool usable() { return wl().display && !wl().lost; }

bool empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty side is left out. Otherwise a cleared stale rectangle (0, 0, 0, 0) would stretch a
// change at (50, 60, 70, 80) all the way to the corner.
Rect unite(const Rect& a, const Rect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// A rectangle outside the bounds comes out inverted: left 120, right 140 in a width of 100 gives
// left 120, right 100. empty() takes that as empty, so test with it before using the result.
Rect clip(const Rect& r, int width, int height) {
    return Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width),
                std::min(r.bottom, height)};
}

// At least 1, since a layer surface anchored to two edges may not ask for a size of 0, and a
// buffer needs a pixel.
int width_of(const WlSurface& s) { return std::max(1, s.rect.right - s.rect.left); }
int height_of(const WlSurface& s) { return std::max(1, s.rect.bottom - s.rect.top); }

// Each configure must be acknowledged, but the size in it is ignored: the window layer's rectangle
// decides. The first one allows a buffer to be attached, so it asks for the picture that
// wl_present turned away until now.
void on_configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    auto* s = static_cast<WlSurface*>(data);
    if (!s->configured) {
        s->configured = true;
        s->present_due = true;
    }
}

// Only noted here; wl_surfaces_settle unmaps the surface and maps it again.
void on_closed(void* data, zwlr_layer_surface_v1*) { static_cast<WlSurface*>(data)->closed = true; }

const zwlr_layer_surface_v1_listener layer_listener = {on_configure, on_closed};

void write_margins(const WlSurface& s) {
    // The surface is anchored at the top and left, so those two margins are its position. They
    // take effect with the next commit.
    zwlr_layer_surface_v1_set_margin(s.layer, s.rect.top, 0, 0, s.rect.left);
}

void write_input_region(WlSurface& s) {
    // Without a shape the region must follow the size, so it is filled again here. A shape of no
    // rectangles is different: it gives an empty region, and the pointer passes through the whole
    // surface.
    if (!s.has_shape) {
        // The whole rectangle: the surface's own region, emptied and filled again.
        wl_region_subtract(s.input, INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX);
        // The subtraction above runs from -1073741824 to 1073741823 both ways, which covers any
        // earlier rectangle without overflowing.
        wl_region_add(s.input, 0, 0, width_of(s), height_of(s));
        wl_surface_set_input_region(s.surface, s.input);
    } else if (wl_region* region = wl_region_for(s.shape)) {
        // The compositor copies the region when it is set, so one kept region can serve several
        // surfaces and be used again later.
        wl_surface_set_input_region(s.surface, region);
    }
    s.input_due = false;
}

uint32_t keyboard_mode(const WlSurface& s) {
    // taking_keys is a passing state: a dialog demands the keyboard until it has it, then
    // wl_keyboard_entered lets it fall back to the mode below.
    if (s.menu || s.taking_keys) return ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
    if (!s.dialog) return ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
    // Before version 4 the value was only on or off.
    return wl().layer_shell_version >= 4 ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                         : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
}

void on_preferred_scale(void*, wp_fractional_scale_v1*, uint32_t scale) { preferred_120 = scale; }

const wp_fractional_scale_v1_listener fractional_listener = {on_preferred_scale};

// The buffer's scale, or with the viewporter its size on the output.
void write_scale(WlSurface& s) {
    // A 200 x 100 surface at scale 2 has a 400 x 200 buffer. The viewport states the 200 x 100
    // outright, so it must be written again on a resize; the buffer scale divides by 2 and need
    // not be.
    if (s.viewport)
        wp_viewport_set_destination(s.viewport, width_of(s), height_of(s));
    else if (wl_surface_get_version(s.surface) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
        wl_surface_set_buffer_scale(s.surface, current_scale);
}

// Expects a surface with no Wayland objects and a usable connection. With no output known, the
// null lets the compositor choose one.
void map(WlSurface& s) {
    const WlOutputInfo* output = wl_screen_output();
    s.output = output ? output->output : nullptr;
    s.surface = wl_compositor_create_surface(wl().compositor);
    wl_surface_set_user_data(s.surface, &s);
    s.input = wl_compositor_create_region(wl().compositor);
    if (wl().fractional_scale && wl().viewporter) {
        s.viewport = wp_viewporter_get_viewport(wl().viewporter, s.surface);
        s.fractional = wp_fractional_scale_manager_v1_get_fractional_scale(wl().fractional_scale, s.surface);
        wp_fractional_scale_v1_add_listener(s.fractional, &fractional_listener, nullptr);
    }
    s.scale = current_scale;
    write_scale(s);
    s.layer = zwlr_layer_shell_v1_get_layer_surface(
        wl().layer_shell, s.surface, output ? output->output : nullptr,
        s.overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP, "zumpley");
    zwlr_layer_surface_v1_add_listener(s.layer, &layer_listener, &s);
    zwlr_layer_surface_v1_set_anchor(s.layer,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    // With -1 the surface is not pushed aside by the space panels reserve, so its margins count
    // from the output's own corner.
    zwlr_layer_surface_v1_set_exclusive_zone(s.layer, -1);
    zwlr_layer_surface_v1_set_size(s.layer, static_cast<uint32_t>(width_of(s)),
                                   static_cast<uint32_t>(height_of(s)));
    // A new dialog starts by demanding the keyboard. Before version 4 its ordinary mode is already
    // exclusive, so there is nothing to fall back from.
    s.taking_keys = s.dialog && wl().layer_shell_version >= 4;
    zwlr_layer_surface_v1_set_keyboard_interactivity(s.layer, keyboard_mode(s));
    write_margins(s);
    write_input_region(s);
    // The first commit carries no buffer: the compositor answers with a configure.
    wl_surface_commit(s.surface);
    s.committed = s.rect;
    s.configured = s.closed = false;
    s.commit_due = false;
    // Buffers kept from an earlier showing may hold an old picture, so both are marked stale as a
    // whole and free to write.
    for (ShmBuffer& b : s.buffers.slot) {
        b.busy = false;
        b.stale = Rect{0, 0, s.buffers.width, s.buffers.height};
    }
    s.buffers.shown = nullptr;  // a new surface shows nothing yet
}

// Also accepts a surface that was never mapped. The objects built on the wl_surface are destroyed
// before it, and the buffers stay for the next showing.
void unmap(WlSurface& s) {
    wl_input_forget(s.surface);
    // Also after a loss: the proxies are ours to free.
    if (s.surface) {
        zwlr_layer_surface_v1_destroy(s.layer);
        if (s.fractional) wp_fractional_scale_v1_destroy(s.fractional);
        if (s.viewport) wp_viewport_destroy(s.viewport);
        wl_region_destroy(s.input);
        wl_surface_destroy(s.surface);
    }
    s.surface = nullptr;
    s.layer = nullptr;
    s.input = nullptr;
    s.viewport = nullptr;
    s.fractional = nullptr;
    s.configured = false;
    s.present_due = false;
    // The compositor holds nothing of a surface that is gone.
    for (ShmBuffer& b : s.buffers.slot) b.busy = false;
}

void on_top(WlSurface* s) {
    stack.erase(std::remove(stack.begin(), stack.end(), s), stack.end());
    stack.push_back(s);
}

// The part `write` of the picture into the buffer: the window layer's
// pixels made opaque inside the shape, alpha 0 (and black) outside it. The
// picture may be k times the surface's size; the shape is in the surface's
// pixels. Shape by shape, so each pixel is touched once or twice.
void write_part(const WlSurface& s, const platform::backend::PixelView& picture, int k, uint32_t* dst,
                int stride, const Rect& write) {
    // The window layer's alpha is overridden: 0x00102030 is written as 0xFF102030.
    auto copy = [&](int y, int left, int right) {
        const uint32_t* src = picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.stride);
        uint32_t* out = dst + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = left; x < right; ++x) out[x] = src[x] | 0xFF000000u;
    };
    if (!s.has_shape) {
        for (int y = write.top; y < write.bottom; ++y) copy(y, write.left, write.right);
        return;
    }
    // Cleared first, because the buffer may still hold pixels of an earlier shape that the new one
    // no longer covers.
    for (int y = write.top; y < write.bottom; ++y)
        std::memset(dst + static_cast<size_t>(y) * static_cast<size_t>(stride) + write.left, 0,
                    static_cast<size_t>(write.right - write.left) * 4);
    for (const Rect& r : s.shape) {
        // With k = 2 the shape's rectangle (10, 5, 20, 8) covers (20, 10, 40, 16) in the buffer,
        // then is cut down to the part being written.
        const int top = std::max(r.top * k, write.top), bottom = std::min(r.bottom * k, write.bottom);
        const int left = std::max(r.left * k, write.left), right = std::min(r.right * k, write.right);
        if (left >= right) continue;
        for (int y = top; y < bottom; ++y) copy(y, left, right);
    }
}

// The catcher: a 1 x 1 see-through buffer stretched over the screen.
struct Catcher {
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wp_viewport* viewport = nullptr;
    BufferPair buffer;
    // What was last asked for. It can be true with no surface behind it, when there is no
    // viewporter or no buffer.
    bool shown = false;
} catcher;

void on_catcher_configure(void*, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                          uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    // A viewport destination of zero is a protocol error. Unlike the other surfaces, this one
    // takes its size from the compositor.
    if (!catcher.surface || width == 0 || height == 0) return;
    wp_viewport_set_destination(catcher.viewport, static_cast<int32_t>(width), static_cast<int32_t>(height));
    wl_surface_attach(catcher.surface, catcher.buffer.slot[0].buffer, 0, 0);
    wl_surface_damage_buffer(catcher.surface, 0, 0, 1, 1);
    wl_surface_commit(catcher.surface);
    wl_flush_soon();
}

// Has to exist although it does nothing: libwayland aborts on an event whose handler is null.
void on_catcher_closed(void*, zwlr_layer_surface_v1*) {}

const zwlr_layer_surface_v1_listener catcher_listener = {on_catcher_configure, on_catcher_closed};

// The buffer is kept, so showing the catcher again needs no new memory.
void catcher_unmap() {
    if (catcher.surface) {
        zwlr_layer_surface_v1_destroy(catcher.layer);
        wp_viewport_destroy(catcher.viewport);
        wl_surface_destroy(catcher.surface);
    }
    catcher.surface = nullptr;
    catcher.layer = nullptr;
    catcher.viewport = nullptr;
}

}  // namespace

std::vector<WlSurface*>& wl_stack() { return stack; }

WlSurface* wl_surface_by_id(SurfaceId id) {
    for (auto& s : owned)
        if (s->id == id) return s.get();
    return nullptr;
}

WlSurface* wl_surface_of(wl_surface* surface) {
    // Hidden surfaces are in stack with a null surface, so a null argument would match the first
    // of them.
    if (!surface) return nullptr;
    for (WlSurface* s : stack)
        if (s->surface == surface) return s;
    return nullptr;
}

// Makes the record alone; the Wayland objects come with wl_set_visible.
SurfaceId wl_create_surface(const platform::backend::SurfaceDesc& desc) {
    auto s = std::make_unique<WlSurface>();
    s->id = next_id++;
    s->dialog = desc.has_caption;
    // A tool window without a caption counts as a menu when it has an owner or no title. One with
    // a title and no owner stays in the top layer and gets no keyboard.
    s->menu = desc.tool && !desc.has_caption && (desc.owner != 0 || desc.title[0] == '\0');
    s->overlay = desc.has_caption || desc.owner != 0 || s->menu;
    s->owner = desc.owner;
    s->title = desc.title;
    s->rect = desc.rect;
    WlSurface* raw = s.get();
    owned.push_back(std::move(s));
    stack.push_back(raw);
    return raw->id;
}

void wl_destroy_surface(SurfaceId id) {
    WlSurface* s = wl_surface_by_id(id);
    if (!s) return;
    // Asked for while the surface still exists, because unmap clears the pointer and its requests
    // still have to go out.
    if (s->surface) wl_flush_soon();
    unmap(*s);
    buffers_drop(s->buffers);
    platform::scale::scale_forget(s->id);
    // The plain pointer leaves stack before owned frees the record.
    stack.erase(std::remove(stack.begin(), stack.end(), s), stack.end());
    owned.erase(std::remove_if(owned.begin(), owned.end(), [s](const auto& p) { return p.get() == s; }),
                owned.end());
}

void wl_set_title(SurfaceId id, const char* title) {
    if (WlSurface* s = wl_surface_by_id(id)) s->title = title;
}

void wl_set_visible(SurfaceId id, bool visible) {
    WlSurface* s = wl_surface_by_id(id);
    // Returning on an unchanged state also keeps map from running twice and losing the first set
    // of objects.
    if (!s || s->visible == visible) return;
    s->visible = visible;
    if (!usable()) return;
    if (visible) {
        // Buffers at the size the first present needs, kept from an earlier showing when they fit.
        const int w = width_of(*s) * current_scale, h = height_of(*s) * current_scale;
        if (s->buffers.width != w || s->buffers.height != h) buffers_make(s->buffers, w, h);
        map(*s);
        on_top(s);
    } else {
        unmap(*s);
    }
}

void wl_set_rect(SurfaceId id, const Rect& rect) {
    WlSurface* s = wl_surface_by_id(id);
    if (!s) return;
    const bool resized = rect.right - rect.left != s->rect.right - s->rect.left ||
                         rect.bottom - rect.top != s->rect.bottom - s->rect.top;
    const bool moved = rect.left != s->rect.left || rect.top != s->rect.top;
    // Recorded for a hidden surface as well; map reads the size and margins from it later.
    s->rect = rect;
    if (!s->surface || !usable() || (!resized && !moved)) return;
    if (moved) write_margins(*s);
    if (resized) {
        zwlr_layer_surface_v1_set_size(s->layer, static_cast<uint32_t>(width_of(*s)),
                                       static_cast<uint32_t>(height_of(*s)));
        if (s->viewport) write_scale(*s);  // the viewport's size is the surface's
        buffers_make(s->buffers, width_of(*s) * current_scale, height_of(*s) * current_scale);
        // The default input region is the whole rectangle and changes with the size. A shape is
        // given separately and stays as it is.
        if (!s->has_shape) s->input_due = true;
        s->present_due = true;
    }
    // Not committed here, so that the move, a new shape and new pixels can reach the screen
    // together in wl_present's commit.
    s->commit_due = true;
}

void wl_set_topmost(SurfaceId, bool) {
    // The layer says it all: the character's top layer is above every
    // ordinary window and below fullscreen ones.
}

void wl_raise(SurfaceId id) {
    // A layer's order is the compositor's to keep; ours, for hit tests, follows the request.
    if (WlSurface* s = wl_surface_by_id(id)) on_top(s);
}

// A negative count means no shape, so the whole rectangle is opaque and takes input. A count of 0
// is a shape with nothing in it: fully see-through, with no input.
void wl_set_shape(SurfaceId id, const Rect* rects, int count) {
    WlSurface* s = wl_surface_by_id(id);
    if (!s) return;
    // The same shape again changes nothing (the walk's pictures share some).
    if (s->has_shape == (count >= 0) && static_cast<int>(s->shape.size()) == std::max(count, 0) &&
        std::equal(s->shape.begin(), s->shape.end(), rects, [](const Rect& a, const Rect& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        }))
        return;
    s->has_shape = count >= 0;
    s->shape.clear();
    for (int i = 0; i < count; ++i) s->shape.push_back(rects[i]);
    // Alpha changes wherever the shape did: both buffers are stale whole.
    for (ShmBuffer& b : s->buffers.slot) b.stale = Rect{0, 0, s->buffers.width, s->buffers.height};
    // The next present must write and damage everything, even if its dirty rectangle is small.
    s->whole_damage = true;
    s->input_due = true;
    if (s->surface) s->present_due = true;
}

// Brings a free buffer up to date, narrows the damage to the rows that differ from what is shown,
// and commits it with any move or input region still due. When it can't send, it either returns
// with nothing done or leaves present_due set for a later try.
void wl_present(SurfaceId id, const platform::backend::PixelView& pixels, const Rect& dirty) {
    WlSurface* s = wl_surface_by_id(id);
    if (!s || !s->surface || !usable() || !pixels.pixels || pixels.width <= 0 || pixels.height <= 0) return;
    if (!s->configured) return;  // the configure asks for a whole present
    const int k = current_scale;
    // At a scale the buffer holds the enlarged picture, made for the part presented.
    Rect part = clip(dirty, pixels.width, pixels.height);
    const platform::backend::PixelView picture =
        k > 1 ? platform::scale::scaled_picture(s->picture, s->id, k, pixels, part) : pixels;
    if (picture.width != s->buffers.width || picture.height != s->buffers.height) {
        if (!buffers_make(s->buffers, picture.width, picture.height)) return;
        // New buffers hold none of the picture, so a partial dirty rectangle is not enough.
        s->whole_damage = true;
    }
    ShmBuffer* b = buffers_free(s->buffers);
    if (!b) {
        // Both buffers still shown by the compositor: asked again once one is released.
        s->present_due = true;
        return;
    }
    const int w = s->buffers.width, h = s->buffers.height;
    Rect changed = clip(part, w, h);
    if (s->whole_damage || s->scale != k) changed = Rect{0, 0, w, h};
    // The buffers take turns, so this one may lack what went into the other. If it missed rows 10
    // to 20 and rows 30 to 40 change now, rows 10 to 40 are written, while the damage stays at 30
    // to 40.
    const Rect write = clip(unite(changed, b->stale), w, h);
    if (!empty(write)) write_part(*s, picture, k, b->pixels, w, write);
    // Of the rows asked for, those that differ from what the surface shows.
    const ShmBuffer* last = s->buffers.shown;
    // Comparing makes sense only against another buffer that the surface shows at the same scale;
    // a buffer always equals itself.
    if (last && last != b && !s->whole_damage && s->scale == k) {
        // Equal rows are trimmed from both ends, not from the middle: when rows 10 to 19 are asked
        // for and just 13 and 16 differ, the damage becomes rows 13 to 16.
        const size_t row_bytes = static_cast<size_t>(w) * 4;
        auto same = [&](int y) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w);
            return std::memcmp(b->pixels + at, last->pixels + at, row_bytes) == 0;
        };
        while (changed.top < changed.bottom && same(changed.top)) ++changed.top;
        while (changed.bottom > changed.top && same(changed.bottom - 1)) --changed.bottom;
        if (empty(changed)) changed = Rect{0, 0, 0, 0};
    }
    // What this present changes is missing from the other buffer until that one is written next.
    for (ShmBuffer& other : s->buffers.slot)
        if (&other != b) other.stale = unite(other.stale, changed);
    b->stale = Rect{0, 0, 0, 0};
    // A pending move, region or scale still needs a commit even if no pixel changed. Otherwise the
    // buffer just written stays free and up to date for the next present.
    if (empty(changed) && last && !s->input_due && !s->commit_due && s->scale == k) {
        // The same pixels: nothing to send.
        s->present_due = false;
        return;
    }
    // The region and the scale are held by the compositor until the commit, so they take effect in
    // the same frame as the new buffer.
    if (s->input_due) write_input_region(*s);
    if (s->scale != k) {
        s->scale = k;
        write_scale(*s);
    }
    wl_surface_attach(s->surface, b->buffer, 0, 0);
    // Whole rows: the rows that changed, nothing else.
    if (!empty(changed))
        wl_surface_damage_buffer(s->surface, 0, changed.top, w, changed.bottom - changed.top);
    wl_surface_commit(s->surface);
    s->committed = s->rect;
    s->buffers.shown = b;
    // From the commit on, the compositor may read this buffer, so it must not be written until it
    // is released.
    b->busy = true;
    s->commit_due = false;
    s->whole_damage = false;
    s->present_due = false;
    wl_flush();
}

// Rounds to the nearest whole scale, halves upward: 150 (1.25) gives 1, 180 (1.5) gives 2, 300
// (2.5) gives 3. A value of 0 gives 1.
int wl_whole_scale(uint32_t scale_120ths) { return std::max(1, static_cast<int>((scale_120ths + 60) / 120)); }

int wl_picture_scale() {
    // The fractional preference is used only with the viewporter, which fits the rounded-up or
    // rounded-down buffer to the surface's exact size. Otherwise the output's integer scale
    // decides.
    if (preferred_120 && wl().viewporter) return wl_whole_scale(preferred_120);
    const WlOutputInfo* output = wl_screen_output();
    return output ? std::max(1, output->scale) : 1;
}

// Returns at most one surface to present, the lowest in stack that is ready, or 0. The rest keep
// present_due and are found by later calls, so the caller should ask again after presenting.
SurfaceId wl_surfaces_settle(bool sleeping) {
    if (!usable()) return 0;
    const int wanted = std::min(wl_picture_scale(), 8);
    if (wanted != current_scale) {
        // Every surface is drawn again at the new scale.
        current_scale = wanted;
        platform::scale::scale_watch_text(wanted);
        for (WlSurface* s : stack)
            if (s->surface) s->present_due = true;
    }
    SurfaceId due = 0;
    for (WlSurface* s : stack) {
        if (!s->visible) continue;
        // The compositor closed it (its output went away), or another
        // output became the screen: shown again on the screen's output.
        const WlOutputInfo* screen = wl_screen_output();
        // With no output at all, a surface that was not closed stays where it is. One mapped again
        // has to wait for its configure, hence the continue below.
        if (s->closed || (s->surface && screen && screen->output != s->output)) {
            unmap(*s);
            map(*s);
            wl_flush_soon();
            continue;
        }
        // A look between the window layer's calls is no time to commit: its
        // present, which carries the moves and the shape, is still to come.
        if (!s->surface || !sleeping) continue;
        // A commit without a new buffer keeps the pixels on screen and applies just the margins,
        // keyboard mode and input region.
        if (s->commit_due || s->input_due) {
            if (s->input_due) write_input_region(*s);
            wl_surface_commit(s->surface);
            s->committed = s->rect;
            s->commit_due = false;
            wl_flush_soon();
        }
        // A surface with both buffers busy stays due until one is released. The mark is cleared on
        // handing out the id, and wl_present sets it again if it finds no free buffer.
        if (!due && s->present_due && s->configured && buffers_free(s->buffers)) {
            s->present_due = false;
            due = s->id;
        }
    }
    return due;
}

// Gives a dialog the keyboard by making it exclusive for a moment; wl_keyboard_entered ends that.
void wl_focus_surface(SurfaceId id) {
    WlSurface* s = wl_surface_by_id(id);
    if (!s || !s->dialog || !s->layer || s->taking_keys || !usable() || wl().layer_shell_version < 4) return;
    // With the focus already here no new enter event would come, and the dialog would keep the
    // keyboard exclusively.
    if (wl_keyboard_focus() == s->surface) return;
    s->taking_keys = true;
    zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, keyboard_mode(*s));
    s->commit_due = true;
}

void wl_keyboard_entered(wl_surface* surface) {
    WlSurface* s = wl_surface_of(surface);
    if (!s || !s->taking_keys || !s->layer) return;
    // Back to on demand, so that other windows can take the keyboard again.
    s->taking_keys = false;
    zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, keyboard_mode(*s));
    s->commit_due = true;
}

bool wl_surface_contains(const WlSurface& s, int x, int y) {
    // Left and top edges are inside, right and bottom outside: from 100 to 200, x = 199 hits and x
    // = 200 does not.
    if (x < s.rect.left || y < s.rect.top || x >= s.rect.right || y >= s.rect.bottom) return false;
    if (!s.has_shape) return true;
    // The shape counts from the surface's own corner and in its unscaled pixels, so current_scale
    // plays no part.
    const int lx = x - s.rect.left, ly = y - s.rect.top;
    for (const Rect& r : s.shape)
        if (lx >= r.left && lx < r.right && ly >= r.top && ly < r.bottom) return true;
    return false;
}

SurfaceId wl_surface_at(int x, int y) {
    // Overlay surfaces are above every top-layer one.
    for (int pass = 0; pass < 2; ++pass)
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const WlSurface& s = **it;
            // The first pass looks at overlay surfaces and the second at the others, each from the
            // top of stack down. A click on a see-through part falls to the surface below.
            if (s.visible && s.overlay == (pass == 0) && wl_surface_contains(s, x, y)) return s.id;
        }
    return 0;
}

void wl_catcher_show(bool shown) {
    if (shown == catcher.shown || !usable()) return;
    catcher.shown = shown;
    if (!shown) {
        catcher_unmap();
        return;
    }
    // Without the viewporter the single pixel could not be stretched, so nothing is mapped.
    if (!wl().viewporter) return;
    if (!catcher.buffer.memory && !buffers_make(catcher.buffer, 1, 1)) return;
    std::memset(catcher.buffer.slot[0].pixels, 0, 4);
    const WlOutputInfo* output = wl_screen_output();
    catcher.surface = wl_compositor_create_surface(wl().compositor);
    catcher.viewport = wp_viewporter_get_viewport(wl().viewporter, catcher.surface);
    catcher.layer = zwlr_layer_shell_v1_get_layer_surface(wl().layer_shell, catcher.surface,
                                                          output ? output->output : nullptr,
                                                          ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "zumpley");
    zwlr_layer_surface_v1_add_listener(catcher.layer, &catcher_listener, nullptr);
    // Anchored to all four edges with size 0 x 0, the surface gets its size from the compositor;
    // on_catcher_configure then attaches the buffer. No input region is set, so the default one
    // takes the pointer everywhere on it.
    zwlr_layer_surface_v1_set_anchor(
        catcher.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                           ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
    zwlr_layer_surface_v1_set_exclusive_zone(catcher.layer, -1);
    zwlr_layer_surface_v1_set_size(catcher.layer, 0, 0);
    wl_surface_commit(catcher.surface);
    wl_flush();
}

// While hidden the catcher's surface is null, and a null argument must not count as a match.
bool wl_is_catcher(wl_surface* surface) { return surface && surface == catcher.surface; }

// Must run while the wl_display still exists, since destroying the objects goes through it. The
// ids handed out before find nothing afterwards.
void wl_release_surfaces() {
    wl_regions_release();
    catcher_unmap();
    buffers_drop(catcher.buffer);
    catcher.shown = false;
    // Surfaces are unmapped before owned is cleared, because the records hold the only pointers to
    // their Wayland objects and buffers.
    for (auto& s : owned) {
        unmap(*s);
        buffers_drop(s->buffers);
    }
    stack.clear();
    owned.clear();
}

}  // namespace platform::wayland
