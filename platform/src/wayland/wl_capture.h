// Reading the screen back where the compositor offers wlr-screencopy: the
// picture display mode 0 lays the character over. A read asks for the
// next frame of the screen's output and waits for it (one frame, about
// 16 ms at 60 Hz); it is false where there is no screencopy or the
// compositor refuses.
#pragma once

#include <cstdint>

namespace platform::wayland {

bool wl_capture_offered();
// The rectangle in program pixels; parts outside the screen read as black.
bool wl_capture_read(int x, int y, int width, int height, uint32_t* out, int stride);
void wl_capture_release();

}  // namespace platform::wayland
