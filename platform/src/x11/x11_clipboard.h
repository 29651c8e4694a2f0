// The CLIPBOARD selection, for the backend's clipboard hooks: served from a
// copy while we own it, read from its owner with a bounded wait.
#pragma once

#include <X11/Xlib.h>

#include <cstddef>
#include <string>

namespace platform::x11 {

// Takes the CLIPBOARD selection with a copy of the UTF-8 text (null: we own
// it holding no text). False when the server gave it to someone else.
bool x11_clipboard_set(const char* text, std::size_t size);
// The selection's text, UTF-8: our copy while we own it, else asked of its
// owner (UTF8_STRING, then STRING when refused), waiting at most a second
// for each answer; an incremental transfer (kept up to 1 MiB) a second for
// each piece and five in all. False when nobody holds text or the owner did
// not answer in time.
bool x11_clipboard_get(std::string* out);
// Every X event passes here before the backend translates it: true when it
// belonged to the clipboard (requests for our selection are answered at
// once, the loss of it is noted).
bool x11_clipboard_event(XEvent& ev);
// Gives the selection up and drops its window; before the display closes.
void x11_clipboard_release();

}  // namespace platform::x11
