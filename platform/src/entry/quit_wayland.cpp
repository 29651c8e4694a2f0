// `zumpley --quit` in a Wayland session: the copies running natively on
// the compositor are asked through their quit sockets; copies on X11 (with
// ZUMPLEY_BACKEND=x11, or through XWayland) are found as on any X display.
#include "entry/command_line.h"

#include "wayland/wl_quit_socket.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::entry {

bool quit_wayland_copies_first(int* code) {
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    const char* forced = std::getenv("ZUMPLEY_BACKEND");
    if (!wayland_display || !wayland_display[0] || (forced && std::strcmp(forced, "x11") == 0)) return false;
    int found = 0;
    *code = platform::wayland::quit_wayland_copies(&found);
    if (found == 0) {
        const char* display = std::getenv("DISPLAY");
        if (display && display[0]) return false;  // any copy runs on X11 then
        std::printf("No Zumpley is running on Wayland display %s.\n", wayland_display);
        *code = 1;
        return true;
    }
    if (*code == 0) {
        if (found == 1)
            std::printf("Ended the Zumpley running on Wayland display %s.\n", wayland_display);
        else
            std::printf("Ended the %d copies of Zumpley running on Wayland display %s.\n", found,
                        wayland_display);
    }
    return true;
}

}  // namespace platform::entry
