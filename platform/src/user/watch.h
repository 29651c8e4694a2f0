// The window layer's side of what the backend tells of the desktop around
// the program (see win32/watch.h for the calls it answers).
#pragma once

#include "backend.h"

#include <windows.h>

namespace platform::user {

// DisplayChanged, ForegroundChanged and BlankChanged from the backend.
void handle_watch_event(const platform::backend::Event& e);
// A window that is destroyed gets no more power notices.
void forget_watch(HWND window);
// The hooks and registrations as at process start (a new test desktop).
void reset_watch();

}  // namespace platform::user

// GetWindowRect's answer for the stand-in handles of another program's
// window and of the desktop; FALSE for any other handle.
BOOL foreign_window_rect(HWND window, RECT* rect);
