// A surface's picture at the scale factor: every program pixel an s x s
// block, and the text on it drawn again with the font at s times its size,
// so menus and dialogs stay sharp. Shared by the backends that scale: this
// module notes the texts as the window layer draws them and lays them over
// the blocks when the surface is presented, as long as the pixels show them
// still. A backend keeps one ScaledPicture per surface and knows nothing of
// the window layer's drawing.
#pragma once

#include "backend.h"

#include <cstdint>
#include <vector>

namespace platform::scale {

// One surface's enlarged picture and the program pixels it was made from;
// made once per size, owned by the backend's surface record.
struct ScaledPicture {
    std::vector<uint32_t> scaled;  // width * s by height * s, rows packed
    std::vector<uint32_t> synced;  // the program pixels as last enlarged
    int width = 0;                 // program pixels per row of synced
};

// Notes the texts drawn at this scale factor from now on (scale > 1), or
// stops and forgets them all (scale <= 1).
void scale_watch_text(int scale);

// Brings the picture up to date at the scale for the dirty part of the
// surface's pixels and returns a view of it (width and height s times the
// pixels'); `dirty` becomes the part in scaled pixels. That part may be
// larger than the one asked for: a text that goes or comes is redrawn whole.
platform::backend::PixelView scaled_picture(ScaledPicture& picture, platform::backend::SurfaceId id,
                                            int scale, const platform::backend::PixelView& pixels,
                                            platform::backend::Rect& dirty);

// Forgets the texts noted for a surface that goes away.
void scale_forget(platform::backend::SurfaceId id);

}  // namespace platform::scale
