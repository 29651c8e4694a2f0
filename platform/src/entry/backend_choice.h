// Which display the program runs on: Wayland where the compositor offers
// the layer shell, else X11 (on GNOME through XWayland). ZUMPLEY_BACKEND
// (wayland or x11) forces one.
#pragma once

#include "backend.h"

namespace platform::entry {

struct ChosenBackend {
    const platform::backend::Backend* backend = nullptr;
    bool (*lost)() = nullptr;   // true once the display went away
    void (*close)() = nullptr;  // at the end of the program
};

// What the environment asks for, as read from its variables (any may be null).
enum class BackendWanted {
    Wayland,
    X11,
    WaylandElseX11,
    Unknown
};
BackendWanted backend_wanted(const char* forced, const char* wayland_display);

// Opens the backend the environment asks for; false, after one message on
// standard error saying what was tried and what to do, when none opens.
bool open_chosen_backend(ChosenBackend* out);

}  // namespace platform::entry
