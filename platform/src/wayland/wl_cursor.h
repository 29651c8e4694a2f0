// The pointer's image over our surfaces: the program's cursors as shm
// buffers on a cursor surface, the standard arrow from the cursor theme.
#pragma once

#include "backend.h"

namespace platform::wayland {

void wl_set_cursor(const platform::backend::CursorImage* cursor);
// Shows the chosen cursor again; the compositor forgets it at every pointer enter.
void wl_cursor_apply();
void wl_cursor_release();

}  // namespace platform::wayland
