// Pictures of at most 16 colours held two pixels a byte, and their rows
// spread back to a byte a pixel for the transfers' row functions. Internal to
// the gdi and resources pieces.
#pragma once

#include "gdi/objects.h"

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

// Bytes past a nibble block's last pixel, so that spread_nibbles may read
// whole vectors.
constexpr size_t nibble_padding = 16;
// Bytes past a spread row's last pixel that spread_nibbles may write.
constexpr size_t spread_slack = 32;

// A packed bitmap of one index a byte whose pixels show at most 16 colours:
// its palette cut to those and its indices put two a byte. Anything else is
// left as it is.
void pack_nibbles(HBITMAP__* bitmap);
// Pixels first .. first + n - 1 of a nibble block, one index a byte, into out
// (room for n + spread_slack).
void spread_nibbles(const uint8_t* nibbles, size_t first, size_t n, uint8_t* out);

}  // namespace platform::gdi
