// Pixels for displays whose visual has a colour map instead of colour masks
// (8-bit PseudoColor, GrayScale, StaticColor): each colour the program draws
// is allocated in the default colour map the first time it shows, and kept.
#pragma once

#include <cstdint>

namespace platform::x11 {

// The pixel value that shows 0x00RRGGBB on this display: the allocated
// colour, or the nearest one the colour map holds when it is full.
unsigned long x11_palette_pixel(uint32_t rgb);

// Forgets the colours (the connection they belong to is closing).
void x11_palette_reset();

}  // namespace platform::x11
