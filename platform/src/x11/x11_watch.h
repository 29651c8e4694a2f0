// What the X desktop tells of the user's doing: the active window and
// whether it is fullscreen, the screen saver, and a changed screen. Watched
// through events only (property changes, structure changes, the
// MIT-SCREEN-SAVER extension's notices, RandR), never by asking at a tick.
#pragma once

#include "backend.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

// Starts watching (once the display is open and the screen map is set).
void x11_watch_init();
void x11_watch_release();
// An event none of the others wanted: true with *out filled when it tells
// the window layer something (DisplayChanged, ForegroundChanged,
// BlankChanged).
bool x11_watch_note_event(XEvent& event, platform::backend::Event& out);

// The backend's answers (see backend.h).
bool x11_foreign_active(std::uintptr_t* id, platform::backend::Rect* rect);
bool x11_screen_blanked();
// True while a window manager runs (_NET_SUPPORTING_WM_CHECK on the root).
bool x11_window_manager_running();

}  // namespace platform::x11
