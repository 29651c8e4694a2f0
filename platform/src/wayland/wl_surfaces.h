// The window layer's top-level surfaces as layer-shell surfaces. The
// character and other tool or topmost windows go on the top layer, so a
// fullscreen window covers them; menus, dialogs and message boxes (windows
// with a caption or an owner) go on the overlay layer, above the character.
// Each is anchored top-left with exclusive zone -1, so its margins are its
// position on the output; a move is new margins and a commit. A hidden
// surface has no Wayland objects at all: showing makes them, and the first
// configure (acknowledged as it comes) asks the window layer for a present.
#pragma once

#include "backend.h"
#include "scale/scaled_picture.h"
#include "wayland/wl_buffers.h"

#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

struct zwlr_layer_surface_v1;
struct wp_viewport;
struct wp_fractional_scale_v1;

namespace platform::wayland {

struct WlSurface {
    platform::backend::SurfaceId id = 0;
    bool overlay = false;  // the overlay layer, else the top layer
    bool menu = false;     // a popup menu: takes the keyboard while open
    bool dialog = false;   // has a caption: takes the keyboard when clicked
    platform::backend::SurfaceId owner = 0;
    std::string title;
    platform::backend::Rect rect{};
    // Where the compositor has it: the rectangle as of the last commit, which
    // the local points of its pointer events are measured from.
    platform::backend::Rect committed{};
    bool visible = false;
    std::vector<platform::backend::Rect> shape;  // with has_shape false: the whole rectangle
    bool has_shape = false;

    // While shown.
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wl_output* output = nullptr;      // the screen's output when it was shown
    wl_region* input = nullptr;       // the whole rectangle's, when there is no shape
    wp_viewport* viewport = nullptr;  // where fractional scales are offered
    wp_fractional_scale_v1* fractional = nullptr;
    int scale = 1;  // of the buffers last presented
    bool configured = false;
    bool closed = false;        // the compositor closed it (its output went): made again
    bool commit_due = false;    // margins, size or input region changed since the last commit
    bool input_due = false;     // the input region is to be sent again
    bool present_due = false;   // the window layer owes a whole present (shown, shape, buffers)
    bool whole_damage = false;  // the next present damages every row (a new shape changed alpha)
    bool taking_keys = false;   // a dialog asked for the keyboard exclusively until it gets it
    BufferPair buffers;
    platform::scale::ScaledPicture picture;  // at a scale above 1
};

// Every surface, in the order they were last shown (later ones above).
std::vector<WlSurface*>& wl_stack();
WlSurface* wl_surface_by_id(platform::backend::SurfaceId id);
// Ours behind a wl_surface, or null (the cursor, the click catcher, another client's).
WlSurface* wl_surface_of(wl_surface* surface);

platform::backend::SurfaceId wl_create_surface(const platform::backend::SurfaceDesc& desc);
void wl_destroy_surface(platform::backend::SurfaceId id);
void wl_set_title(platform::backend::SurfaceId id, const char* title);
void wl_set_visible(platform::backend::SurfaceId id, bool visible);
void wl_set_rect(platform::backend::SurfaceId id, const platform::backend::Rect& rect);
void wl_set_topmost(platform::backend::SurfaceId id, bool topmost);
void wl_raise(platform::backend::SurfaceId id);
void wl_set_shape(platform::backend::SurfaceId id, const platform::backend::Rect* rects, int count);
void wl_present(platform::backend::SurfaceId id, const platform::backend::PixelView& pixels,
                const platform::backend::Rect& dirty);

// Before each wait: makes again what the compositor closed, takes in a new
// scale, and when the wait is to sleep (`sleeping`), commits what moved or
// changed shape without a present and returns a surface that needs a whole
// present from the window layer (0 when none; each is returned once).
platform::backend::SurfaceId wl_surfaces_settle(bool sleeping);

// A dialog takes the keyboard when it is shown and when the window layer
// activates it: exclusive until the keyboard comes, on demand (on a click)
// afterwards, so that other programs can have it back.
void wl_focus_surface(platform::backend::SurfaceId id);
void wl_keyboard_entered(wl_surface* surface);

// True when the screen point lies inside the surface's rectangle and shape.
bool wl_surface_contains(const WlSurface& s, int x, int y);
// The topmost shown surface of ours whose shape holds the point; 0 when none.
platform::backend::SurfaceId wl_surface_at(int x, int y);

// A see-through surface over the whole screen, just below an open menu, that
// takes the clicks outside the menu (which close it), as a pointer grab does
// on X11. Needs the viewporter; without it clicks outside reach other programs.
void wl_catcher_show(bool shown);
bool wl_is_catcher(wl_surface* surface);

// The scale the surfaces are drawn at: the screen output's integer scale,
// or where the compositor offers fractional scales, the nearest whole one
// to the scale it prefers (the viewporter then fits the pixels).
int wl_picture_scale();
// The nearest whole scale to a fractional one given in 120ths, at least 1.
int wl_whole_scale(uint32_t scale_120ths);

// Every surface dropped, also after the connection is lost.
void wl_release_surfaces();

}  // namespace platform::wayland
