// Our managed windows (dialogs, message boxes) between being shown and the
// window manager's framing them. Where the manager will stack the new frame
// is not known until then, and most put it below a raised override-redirect
// window: the character would stand over its own new dialog until we heard
// of the frame, which on a busy machine can take seconds. Meanwhile ours
// that belong below such a window wait under every managed window on the
// screen, where no new frame can go below them.
#pragma once

#include "x11/x11_surfaces.h"

#include <X11/Xlib.h>

namespace platform::x11 {

// True while a window manager runs and has not yet shown this shown managed
// surface: neither its frame nor (a manager that frames nothing) the window
// itself is mapped. The manager stacks a frame before it maps it.
bool x11_awaiting_frame(const X11Surface& surface);
// Where ours below such a surface wait: the topmost viewable managed window
// on the root (anyone's, a frame of ours too); None: the very bottom.
Window x11_waiting_place();
// Puts a window of ours directly under another on the server.
void x11_put_below(Window window, Window sibling);
// What the backend learns of our managed windows' mapping.
void x11_note_mapped(Window window, bool mapped);
// A frame of ours learned: its restacking by the window manager (a focus
// change, another layer) is heard from now on.
void x11_watch_frame(Window frame);
// A configure notice: true when it was about a frame of ours, after ours
// that belong below it were put under it again (the manager may have put
// it under the character).
bool x11_note_frame_configured(Window window);
// A map or unmap notice: true when it was about a frame of ours.
bool x11_note_frame_mapped(Window window, bool mapped);
// A shown managed surface of ours is hidden or destroyed: its frame still
// shows until the window manager unmaps it, and ours stay below it.
void x11_note_closing(const X11Surface& surface);
// The newest such frame still shown, or None.
Window x11_lingering_frame();
// An unmap or destroy notice: true when it was about such a frame.
bool x11_note_frame_gone(Window window);
// A managed surface is about to be mapped: under a window manager, the
// shown override-redirect surfaces that own it go to where they wait first,
// before the request to map it can reach the manager.
void x11_before_dialog_map(const X11Surface& surface);
// Who owns whom, as each surface was made.
void x11_note_owner(platform::backend::SurfaceId id, platform::backend::SurfaceId owner);
// Whether a shown managed surface (a dialog, a box) is owned by this one,
// directly or through others, and whether one of those awaits its frame.
enum OwnedDialogs {
    OwnsNoDialog,
    OwnsShownDialog,
    OwnsWaitingDialog
};
OwnedDialogs x11_owns_shown_dialog(const X11Surface& surface);
// The frame (or, unframed, the window) of the lowest shown managed surface
// this one owns, in our order; None when it owns none.
Window x11_lowest_owned_dialog(const X11Surface& surface);
void x11_stack_guard_release();

}  // namespace platform::x11
