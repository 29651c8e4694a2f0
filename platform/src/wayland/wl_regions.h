// Input regions kept by shape. Wayland builds a region one request per
// rectangle, and a walking character's outline takes some sixty; but the
// program shows a fixed set of pictures, so each outline is built once
// into a wl_region kept here, and a new picture's shape is one request.
#pragma once

#include "backend.h"

#include <wayland-client.h>

#include <vector>

namespace platform::wayland {

// The region of these rectangles (built the first time they are asked
// for); null when the compositor is gone. Valid until wl_regions_release.
wl_region* wl_region_for(const std::vector<platform::backend::Rect>& rects);
void wl_regions_release();

}  // namespace platform::wayland
