// The module's entry, and the program's calls the backend makes, passed on
// to the program that loaded it.
#include "wayland/wl_backend.h"
#include "wayland/wl_module.h"

namespace platform::wayland {
namespace {

// The loader calls the one exported function, which stores the program's call table and returns
// the module's own. Backend code then calls the platform::scale functions as usual, and they
// forward through that table.
const WaylandHost* host = nullptr;

const WaylandModule module = {ZUMPLEY_VERSION, sizeof(platform::backend::Backend), open_wayland_backend,
                              wayland_connection_lost, close_wayland_backend};

}  // namespace
}  // namespace platform::wayland

namespace platform::scale {

// The forwarders use `host` unchecked, so the entry function must have run before any of them.
void scale_watch_text(int scale) { platform::wayland::host->scale_watch_text(scale); }

platform::backend::PixelView scaled_picture(ScaledPicture& picture, platform::backend::SurfaceId id,
                                            int scale, const platform::backend::PixelView& pixels,
                                            platform::backend::Rect& dirty) {
    return platform::wayland::host->scaled_picture(picture, id, scale, pixels, dirty);
}

void scale_forget(platform::backend::SurfaceId id) { platform::wayland::host->scale_forget(id); }

}  // namespace platform::scale

// C linkage keeps the name unmangled, so it must match kModuleEntry letter for letter.
extern "C" __attribute__((visibility("default"))) const platform::wayland::WaylandModule*
zumpley_wayland_module(const platform::wayland::WaylandHost* host) {
    platform::wayland::host = host;
    return &platform::wayland::module;
}
