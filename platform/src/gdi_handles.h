// What the gdi and regions pieces share: the header every GDI record starts
// with, and how a handle is recognised as a region. Bitmaps and contexts are
// the gdi piece's (gdi/objects.h), regions the regions piece's, and neither
// reads the other's records.
#pragma once

#include <windows.h>

#include <cstdint>

namespace platform::gdi {

enum class GdiKind : uint32_t {
    Bitmap = 1,
    Region = 2,
    Dc = 3
};

struct GdiHeader {
    GdiKind kind;
};

}  // namespace platform::gdi

namespace platform::regions {

// Regions piece: whether handle has the shape of a region handle (it may
// still be stale), the header of a live region (null otherwise), and giving
// a deleted region's record back to its free list.
bool region_handle_shape(const void* handle);
platform::gdi::GdiHeader* region_header(const void* handle);
void region_delete(platform::gdi::GdiHeader* region);

}  // namespace platform::regions
