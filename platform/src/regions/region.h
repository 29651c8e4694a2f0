// Reading regions, for the window layer (window shapes, hit tests) and tests.
//
// A region is kept in banded form: y-bands from top to bottom, each with a
// sorted list of disjoint x-spans, touching bands with equal spans merged. So
// the rectangles it gives are the shortest list in that form, in y-x order,
// disjoint, with left < right and top < bottom.
#pragma once

#include <windows.h>

#include <vector>

namespace platform::regions {

// The rectangles of region (cleared first); false when the handle is not a
// region.
bool region_rects(HRGN region, std::vector<RECT>& out);
// A new region made of the given rectangles (empty ones ignored).
HRGN region_from_rects(const RECT* rects, size_t count);

}  // namespace platform::regions
