// The record behind HRGN, and the table that hands them out.
//
// Region handles are not addresses: each names a slot of the table and the
// generation of the record in it, so a handle kept after DeleteObject is
// refused even when its slot already holds a newer region. Deleted records
// go back to a free list with their arrays' room kept, so making, combining
// and deleting regions over and over allocates nothing once warmed up.
#pragma once

#include "gdi_handles.h"
#include "regions/bands.h"
#include "regions/compact.h"

#include <cstdint>

namespace platform::regions {

// How far a region's bands are made: a union with one rectangle, as a shape
// grows strip by strip, puts off making them until the region is read.
enum class Unmade : uint8_t {
    None,     // the bands are the region
    Box,      // the region is its box; the bands are not made
    Waiting,  // the region is the bands and the rectangles waiting (regions.cpp)
    Packed,   // the bands sit packed in the shared pool (compact.h), the arrays freed
};

}  // namespace platform::regions

struct HRGN__ {
    platform::gdi::GdiHeader header{platform::gdi::GdiKind::Region};
    platform::regions::Bands bands;
    // While known: the region's kind, its box, and for a complex region a
    // point of the box it leaves out, so that a union with one more
    // rectangle tells its result's kind without making the bands.
    platform::regions::RegionRect box{};
    int hole_x = 0, hole_y = 0;
    int kind = 0;        // NULLREGION, SIMPLEREGION or COMPLEXREGION
    bool known = false;  // always while unmade is not None
    platform::regions::Unmade unmade = platform::regions::Unmade::None;
    platform::regions::PackedBands packed;  // while unmade is Packed
    uintptr_t generation = 0;               // advanced by every delete
    uint32_t slot = 0;
    uint32_t next_free = 0;  // while free: the next free slot + 1 (0 ends the list)
    bool live = false;
};

// The live region of handle, null when it is none.
namespace platform::gdi {
HRGN__* region(const void* handle);
// The same, its bands left in the form they are held (for tests).
HRGN__* region_record(const void* handle);
}  // namespace platform::gdi
