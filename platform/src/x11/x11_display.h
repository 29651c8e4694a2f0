// The one connection to the X server and what every other X11 file needs of
// it: the display, the root window, the visual the surfaces are presented in,
// the atoms of the window-manager hints, and which extensions the server has.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

struct X11Atoms {
    Atom wm_protocols;
    Atom wm_delete_window;
    Atom net_wm_name;
    Atom net_wm_window_type;
    Atom net_wm_window_type_dialog;
    Atom net_wm_state;
    Atom net_wm_state_above;
    Atom net_wm_state_modal;
    Atom net_wm_pid;
    Atom motif_wm_hints;
    Atom utf8_string;
    Atom net_wm_window_type_dock;
    Atom net_wm_window_type_popup_menu;
    Atom compton_shadow;
};

struct X11Connection {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = 0;
    GC gc = nullptr;
    X11Atoms atoms{};
    bool has_shape = false;
    int shape_event_base = 0;
    bool has_randr = false;
    int randr_event_base = 0;
    // True when the visual stores pixels as 0x00RRGGBB in 32-bit units, the
    // layout of our surfaces, so they can be sent without conversion.
    bool direct_pixels = false;
    // Set once the connection is gone: nothing may call Xlib afterwards.
    bool lost = false;
    // The server is XWayland: the root window holds only X windows, never
    // the Wayland desktop behind them.
    bool xwayland = false;
};

X11Connection& x11();

// Opens the display named by DISPLAY (or the given name). False, with the
// reason in `why`, when there is none; nothing is left open then.
bool x11_open(const char* name, const char*& why);
void x11_close();

// The program's screen size: the primary monitor's (see x11_screen_map.h)
// divided by the scale, as last looked up; asks the server nothing.
void x11_screen_size(int& width, int& height);

// Flushes the requests made since the last wait, then waits until an X
// event is queued or the monotonic clock reaches the deadline (nanoseconds,
// CLOCK_MONOTONIC; negative: no deadline), whichever comes first; a
// deadline already passed only looks. True when an event is ready; false at
// the deadline or when the connection is lost (`lost` is then set).
bool x11_wait(int64_t deadline_ns);

int64_t x11_now_ns();

// Sends every buffered request to the server: the one write of a tick,
// made where the backend is about to wait.
void x11_flush_requests();

}  // namespace platform::x11
