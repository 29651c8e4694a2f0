// Reading back what the screen shows, for the program's screen device
// context: a rectangle of the root window (every window on it included) as
// 0x00RRGGBB pixels.
#pragma once

#include <cstdint>

namespace platform::x11 {

// Copies the screen rectangle (x, y, width, height) into `out` (rows of
// `stride` pixels). Parts outside the screen read as black.
void x11_read_screen(int x, int y, int width, int height, uint32_t* out, int stride);

// The same for a rectangle of the program's screen (x11_screen_map.h):
// moved to its monitor and, at a scale, one screen pixel per program pixel.
void x11_read_program_screen(int x, int y, int width, int height, uint32_t* out, int stride);

// Frees the shared-memory buffer of the reads (at the end of the process).
void x11_capture_release();

}  // namespace platform::x11
