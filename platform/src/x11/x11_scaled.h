// A surface's picture at the scale factor: every program pixel an s x s
// block, and the text on it drawn again with the font at s times its size,
// so menus and dialogs stay sharp. Texts are noted as the window layer
// draws them (ui's text observer) and laid over the blocks when the
// surface is presented, as long as the pixels show them still.
#pragma once

#include "backend.h"

#include <cstdint>

namespace platform::x11 {

struct X11Surface;

// Starts (scale > 1) or stops noting the texts drawn.
void x11_scaled_watch_text(bool on);

// Brings the surface's scaled picture up to date for the dirty part of its
// pixels and returns a view of it (width and height s times the pixels');
// `dirty` becomes the part in scaled pixels. That part may be larger than
// the one asked for: a text that goes or comes is redrawn whole.
platform::backend::PixelView x11_scaled_picture(X11Surface& surface,
                                                const platform::backend::PixelView& pixels,
                                                platform::backend::Rect& dirty);

// Forgets the texts noted for a surface that goes away.
void x11_scaled_forget(platform::backend::SurfaceId id);

}  // namespace platform::x11
