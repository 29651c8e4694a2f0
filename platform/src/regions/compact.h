// Bands packed at rest: a region made once and then only copied from (the
// shapes of every picture, kept for the whole run) holds its bands as 16-bit
// numbers in one shared pool instead of two arrays of its own, about half
// the memory and no allocation of its own. Internal to the regions piece.
#pragma once

#include "regions/bands.h"

#include <cstdint>

namespace platform::regions {

// Where a region's packed bands sit in the pool.
struct PackedBands {
    uint32_t chunk = 0, at = 0;  // the pool's chunk and the first number in it
    uint32_t bands = 0, spans = 0;
};

// Packs b into the pool; false (nothing packed) when a number does not fit
// 16 bits or the bands are too many for one chunk.
bool pack_bands(const BandsView& b, PackedBands& out);
// The packed bands into out (its room reused), as they were.
void unpack_bands(const PackedBands& p, Bands& out);
// The packed bands are no longer needed; the pool is emptied when none are.
void release_packed(PackedBands& p);

}  // namespace platform::regions
