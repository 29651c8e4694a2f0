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

#include <cstdint>

struct HRGN__ {
    GdiHeader header{GdiKind::Region};
    Bands bands;
    uintptr_t generation = 0;  // advanced by every delete
    uint32_t slot = 0;
    uint32_t next_free = 0;  // while free: the next free slot + 1 (0 ends the list)
    bool live = false;
};

// The live region of handle, null when it is none.
namespace platform::gdi {
HRGN__* region(const void* handle);
}  // namespace platform::gdi
