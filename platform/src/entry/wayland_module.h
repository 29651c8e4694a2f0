// Finds and loads the Wayland backend's module: beside the program (the
// build tree) or in the library folder it was installed with.
#pragma once

#include "wayland/wl_module.h"

namespace platform::entry {

// The loaded module, or null with the reason in *why (a text that lives as
// long as the program).
const platform::wayland::WaylandModule* load_wayland_module(const char** why);

}  // namespace platform::entry
