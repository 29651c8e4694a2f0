// The X11 backend of the window layer: the real desktop, through Xlib with
// the XShape extension (and RandR for the primary monitor's size, MIT-SHM
// for screen reads when the server offers them).
#pragma once

#include "backend.h"

namespace platform::x11 {

// Connects to the X display (null: $DISPLAY) and returns the backend to
// install; null when no display can be opened, with the reason in *why.
const platform::backend::Backend* open_x11_backend(const char* display_name, const char** why);
// True once the X connection was lost (the server ended or closed it).
bool x11_connection_lost();
// Closes the connection at the end of the program.
void close_x11_backend();

}  // namespace platform::x11
