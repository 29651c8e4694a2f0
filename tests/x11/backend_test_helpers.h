// What the tests of the X11 backend share: the backend's records by their
// short names, the colours and the character-sized surface they show, and
// the X window and connection behind the backend's surfaces.
#pragma once

#include "x11/x11_backend.h"
#include "x11/x11_display.h"
#include "x11/x11_surfaces.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace x11test {

using platform::backend::Event;
using platform::backend::EventKind;
using platform::backend::Rect;
using platform::backend::SurfaceDesc;
using platform::backend::SurfaceId;

inline constexpr uint32_t kRed = 0xff0000, kBlue = 0x0000ff;
// A shaped, topmost surface the character's size.
inline const SurfaceDesc kSprite{{100, 120, 160, 220}, true, true, false, 0, "Zumpley"};

// The X window behind a surface.
inline Window window_of(SurfaceId id) { return platform::x11::x11_surface(id)->window; }

// Waits until the server has handled everything the backend sent.
inline void sync_backend() { XSync(platform::x11::x11().display, False); }

// A new surface, shown with the frame (the surface's size) in it.
inline SurfaceId show_frame(const platform::backend::Backend& backend, const SurfaceDesc& desc,
                            const std::vector<uint32_t>& frame) {
    SurfaceId id = backend.create_surface(desc);
    const int w = desc.rect.right - desc.rect.left, h = desc.rect.bottom - desc.rect.top;
    backend.set_visible(id, true);
    backend.present(id, {frame.data(), w, h, w}, {0, 0, w, h});
    sync_backend();
    return id;
}

}  // namespace x11test
