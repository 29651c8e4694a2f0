// The window layer's cursors as X cursors: one X cursor made per cursor
// handle, the first time it shows, and kept for the life of the process.
#pragma once

#include "backend.h"

#include <X11/X.h>

namespace platform::x11 {

void x11_set_cursor(const platform::backend::CursorImage* cursor);
// The cursor that shows now, for windows made later and for pointer grabs.
Cursor x11_current_cursor();
// The cursor a window gets when it is made: the current one, or None (its
// parent's) while none has been asked for.
Cursor x11_cursor_of_new_window();
// Told by the grab code, so that a cursor change during a grab applies to it.
void x11_note_grab(bool active);
void x11_cursor_release();

}  // namespace platform::x11
