// The X windows behind the window layer's top-level surfaces. Tool windows
// (WS_EX_TOOLWINDOW, or no caption: the sprite window, menus) are
// override-redirect: the window manager never moves, frames or lists them,
// and we keep them on top ourselves. The others, windows with a caption
// (dialogs, message boxes), are managed, with the hints a window manager
// needs to treat them as dialogs.
#pragma once

#include "backend.h"
#include "scale/scaled_picture.h"
#include "x11/x11_shared_image.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace platform::x11 {

struct X11Surface {
    platform::backend::SurfaceId id = 0;
    Window window = 0;
    bool override_redirect = false;
    bool topmost = false;
    bool visible = false;
    platform::backend::Rect rect{};              // where the window layer put it
    std::vector<platform::backend::Rect> shape;  // input/drawn shape; empty with has_shape false: whole
    bool has_shape = false;
    XImage* image = nullptr;  // header reused for every present
    // At a scale: the enlarged picture and the pixels it was made from.
    platform::scale::ScaledPicture scaled;
    // The window manager's frame around a managed window, 0 while it has none:
    // what our other windows are stacked against.
    Window frame = 0;
    // The pixels the server shows in the window, as last presented; a present
    // of the same pixels sends nothing. Made again only when the size changes.
    // Where the server can read our memory they are a shared image, and a
    // present sends only which part to take from it; else a copy of our own.
    std::vector<uint32_t> shown;
    SharedImage shared;
    uint32_t* shown_pixels = nullptr;  // row 0 of shown or of shared
    size_t shown_stride = 0;           // in pixels
    int shown_width = 0, shown_height = 0;
    bool shown_valid = false;         // false until presented whole, and after a map
    platform::backend::Rect stale{};  // exposed since: sent again whatever the pixels
    // A new shape shows parts the server never kept. The server is not asked
    // for the exposure the shape causes (it would come back at every
    // picture): the whole window is stale instead, and counts as exposed
    // unless a present sends it whole before the next wait.
    long event_mask = 0;
    bool shape_exposure_pending = false;
};

// Every surface, bottom to top as we last stacked them.
std::vector<X11Surface*>& x11_stack();
X11Surface* x11_surface(platform::backend::SurfaceId id);
X11Surface* x11_surface_of_window(Window window);

platform::backend::SurfaceId x11_create_surface(const platform::backend::SurfaceDesc& desc);
void x11_destroy_surface(platform::backend::SurfaceId id);
void x11_set_title(platform::backend::SurfaceId id, const char* title);
void x11_set_visible(platform::backend::SurfaceId id, bool visible);
void x11_set_rect(platform::backend::SurfaceId id, const platform::backend::Rect& rect);
void x11_set_topmost(platform::backend::SurfaceId id, bool topmost);
void x11_raise(platform::backend::SurfaceId id);
void x11_set_shape(platform::backend::SurfaceId id, const platform::backend::Rect* rects, int count);
void x11_present(platform::backend::SurfaceId id, const platform::backend::PixelView& pixels,
                 const platform::backend::Rect& dirty);
void x11_focus_surface(platform::backend::SurfaceId id);

// What the backend's event loop learns of our windows: a window manager
// (re)parenting one into its frame, and a window that lost its pixels.
void x11_note_reparent(Window window, Window parent);
void x11_note_exposed(Window window, int x, int y, int width, int height);
// Every surface dropped, also after the connection is lost (then without a
// request to the server): nothing of ours is left behind.
void x11_release_surfaces();

// The surface whose new shape lost pixels that no present has sent since,
// as exposed (its stale part set); 0 when none. Each new shape counts once.
platform::backend::SurfaceId x11_take_shape_exposure();

// True when the screen point lies inside the surface's rectangle and shape.
bool x11_surface_contains(const X11Surface& surface, int x, int y);
// The topmost visible surface of ours whose shape holds the screen point; 0 when none.
platform::backend::SurfaceId x11_surface_at(int x, int y);

}  // namespace platform::x11
