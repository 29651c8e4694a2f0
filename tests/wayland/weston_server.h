// A private headless Weston with Xwayland for one test: a Wayland desktop
// without the layer shell, with an X server beside it. Run like sway
// (sway_server.h): as user 65534 when started as root.
#pragma once

#include "child_environment.h"

#include <sys/types.h>

#include <string>

namespace wltest {

struct WestonServer {
    pid_t pid = -1;
    std::string folder, runtime_dir;
    std::string socket;     // WAYLAND_DISPLAY
    std::string x_display;  // ":N", Xwayland's
};

// Starts Weston and waits until its socket and Xwayland's display are there.
bool start_weston(WestonServer& server, std::string& why);
void stop_weston(WestonServer& server);
// WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DISPLAY of this Weston.
sessiontest::ChildEnvironment weston_environment(const WestonServer& server);

}  // namespace wltest
