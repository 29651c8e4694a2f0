// The Wayland backend is built as a module of its own (zumpley-wayland.so),
// loaded only when the program runs on Wayland: on X11 the program then maps
// none of the Wayland libraries, whose relocated data would be private
// memory of every copy, and starts that much sooner.
//
// The module reaches the rest of the program only through WaylandHost: the
// enlarged pictures belong to the window layer's text drawing, which lives
// in the program.
#pragma once

#include "backend.h"
#include "scale/scaled_picture.h"

#include <cstddef>

namespace platform::wayland {

struct WaylandHost {
    decltype(&platform::scale::scale_watch_text) scale_watch_text;
    decltype(&platform::scale::scaled_picture) scaled_picture;
    decltype(&platform::scale::scale_forget) scale_forget;
};

struct WaylandModule {
    const char* version;  // the program version it was built with
    size_t backend_size;  // sizeof(platform::backend::Backend) it was built with
    const platform::backend::Backend* (*open)(const char** why);
    bool (*connection_lost)();
    void (*close)();
};

// The one name the module exports; takes the program's calls, which must
// outlive the module, and gives the backend's.
using ModuleEntry = const WaylandModule* (*)(const WaylandHost* host);
inline constexpr const char kModuleEntry[] = "zumpley_wayland_module";
inline constexpr const char kModuleFile[] = "zumpley-wayland.so";

}  // namespace platform::wayland
