// The backend choice at start, and the messages when it falls back or fails.
#include "entry/backend_choice.h"

#include "entry/wayland_module.h"
#include "x11/x11_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::entry {
namespace {

// Null and empty both count as unset here, so the messages never pass a null pointer to %s.
const char* shown(const char* value) { return value && value[0] ? value : "(not set)"; }

// The module must be the one that opened b, and not null: its own lost and close functions travel
// with the backend, and main calls them once WinMain has returned.
ChosenBackend wayland_backend(const platform::wayland::WaylandModule* module,
                              const platform::backend::Backend* b) {
    return ChosenBackend{b, module->connection_lost, module->close};
}

// Loading and opening can each fail, and both get the same `why`, so one reason reaches the
// message whichever step stopped. When only the opening fails, *module is set although the result
// is null; callers must therefore test the returned backend, not the module.
const platform::backend::Backend* open_wayland(const platform::wayland::WaylandModule** module,
                                               const char** why) {
    *module = load_wayland_module(why);
    return *module ? (*module)->open(why) : nullptr;
}

ChosenBackend x11_backend(const platform::backend::Backend* b) {
    return ChosenBackend{b, platform::x11::x11_connection_lost, platform::x11::close_x11_backend};
}

}  // namespace

// A forced name that is not empty wins over WAYLAND_DISPLAY. The match is exact, lower case
// included: "x11" gives X11, while "X11" gives Unknown. An empty one counts as unset.
BackendWanted backend_wanted(const char* forced, const char* wayland_display) {
    if (forced && forced[0]) {
        if (std::strcmp(forced, "wayland") == 0) return BackendWanted::Wayland;
        if (std::strcmp(forced, "x11") == 0) return BackendWanted::X11;
        return BackendWanted::Unknown;
    }
    return wayland_display && wayland_display[0] ? BackendWanted::WaylandElseX11 : BackendWanted::X11;
}

bool open_chosen_backend(ChosenBackend* out) {
    const char* forced = std::getenv("ZUMPLEY_BACKEND");
    const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    const BackendWanted wanted = backend_wanted(forced, wayland_display);
    // Unknown comes only from a forced name that is not empty, so `forced` cannot be null in this
    // message.
    if (wanted == BackendWanted::Unknown) {
        std::fprintf(stderr,
                     "Zumpley: ZUMPLEY_BACKEND is \"%s\", which names no display backend; set it to "
                     "\"wayland\" or \"x11\", or unset it to let Zumpley choose.\n",
                     forced);
        return false;
    }
    const char* wayland_why = "";
    if (wanted != BackendWanted::X11) {
        const platform::wayland::WaylandModule* module = nullptr;
        // *out is filled only on success; after a failure the caller's struct keeps what it held.
        if (const platform::backend::Backend* b = open_wayland(&module, &wayland_why)) {
            *out = wayland_backend(module, b);
            return true;
        }
        // A forced Wayland never falls back to X11. It may be forced with WAYLAND_DISPLAY unset,
        // hence shown() below.
        if (wanted == BackendWanted::Wayland) {
            std::fprintf(stderr,
                         "Zumpley: cannot run on the Wayland display \"%s\": %s.\n"
                         "Start Zumpley in a Wayland session whose compositor offers the layer shell (sway, "
                         "KDE Plasma, Hyprland and others), or unset ZUMPLEY_BACKEND to use X11.\n",
                         shown(wayland_display), wayland_why);
            return false;
        }
        // Only WaylandElseX11 gets this far, which needs a WAYLAND_DISPLAY that is not empty, so
        // it prints as it is. Without a DISPLAY this notice is left out, but X11 is still tried
        // below.
        if (display && display[0])
            std::fprintf(stderr,
                         "Zumpley: %s on Wayland display \"%s\"; running through X11 on DISPLAY \"%s\".\n",
                         wayland_why, wayland_display, display);
    }
    const char* x11_why = "";
    if (const platform::backend::Backend* b = platform::x11::open_x11_backend(nullptr, &x11_why)) {
        *out = x11_backend(b);
        return true;
    }
    // Both displays were tried, so both reasons are given; wayland_why still holds the one from
    // the first attempt.
    if (wanted == BackendWanted::WaylandElseX11) {
        std::fprintf(
            stderr,
            "Zumpley: cannot run on the Wayland display \"%s\" (%s) nor on the X display \"%s\" (%s).\n"
            "Start Zumpley from a graphical session: a Wayland compositor with the layer shell, or "
            "one with XWayland (DISPLAY set).\n",
            shown(wayland_display), wayland_why, shown(display), x11_why);
    } else {
        std::fprintf(stderr,
                     "Zumpley: cannot open the X display \"%s\": %s.\n"
                     "Start Zumpley from a graphical session, or set DISPLAY to a running X server "
                     "(for example DISPLAY=:0), or WAYLAND_DISPLAY to a Wayland compositor with the layer "
                     "shell.\n",
                     display ? display : "", x11_why);
    }
    return false;
}

}  // namespace platform::entry
