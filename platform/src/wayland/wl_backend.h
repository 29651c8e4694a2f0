// The Wayland backend of the window layer: the real desktop on compositors
// that offer the wlr layer shell (sway and other wlroots compositors, KDE
// Plasma, COSMIC), with no X server at all.
#pragma once

#include "backend.h"

namespace platform::wayland {

// Connects to $WAYLAND_DISPLAY and returns the backend to install; null
// when there is no compositor or it offers no layer shell, with the reason
// in *why.
const platform::backend::Backend* open_wayland_backend(const char** why);
// True once the connection to the compositor was lost.
bool wayland_connection_lost();
void close_wayland_backend();

}  // namespace platform::wayland
