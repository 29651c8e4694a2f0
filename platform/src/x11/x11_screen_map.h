// Where the program's screen lies on the X screen. The program sees one
// screen with its top-left corner at (0,0): the primary monitor, as Windows
// shows it. On X that monitor may sit anywhere on the root window, and at
// an integer scale factor s (HiDPI) every program pixel is s x s X pixels.
// Every coordinate that crosses the backend goes through these mappings.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

struct ScreenMap {
    int origin_x = 0, origin_y = 0;  // the monitor's top-left corner on the root
    int scale = 1;                   // X pixels per program pixel, each way
    int width = 0, height = 0;       // the program's screen: the monitor's size / scale
};

const ScreenMap& x11_screen_map();

// A monitor as RandR reports it, in root coordinates.
struct MonitorBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool primary = false;
};

// The monitor that is the program's screen: the primary one, else the one
// at the root's origin, else the first; monitors without area do not
// count. -1 when none is left.
int x11_choose_monitor(const MonitorBox* monitors, int count);

// The scale factor: ZUMPLEY_SCALE, else GDK_SCALE (whole numbers from 1),
// else Xft.dpi from the X resources (96 dpi per step, rounded), else 1.
// Any of the three may be null. At most 8.
int x11_scale_from(const char* zumpley_scale, const char* gdk_scale, const char* resources);

// Sets the scale (once, when the display opens) and looks up the monitor,
// then asks RandR to say when the screen changes: the monitor is looked up
// again only then (a screen-size query, asked each move in the normal
// display mode, costs the server nothing).
void x11_screen_map_init(int scale);
void x11_screen_map_update();
// True when the event is RandR's news of a changed screen, which is then
// taken in (the monitor looked up again).
bool x11_screen_map_note_event(XEvent& event);

// Program coordinates to X: a point on the root, a length in X pixels.
inline int x11_to_root_x(int x) { return x11_screen_map().origin_x + x * x11_screen_map().scale; }
inline int x11_to_root_y(int y) { return x11_screen_map().origin_y + y * x11_screen_map().scale; }
inline int x11_to_x(int length) { return length * x11_screen_map().scale; }

// X to program coordinates, rounding down (towards the pixel the X pixel
// belongs to, also left of and above the origin).
int x11_from_x(int length);
inline int x11_from_root_x(int x) { return x11_from_x(x - x11_screen_map().origin_x); }
inline int x11_from_root_y(int y) { return x11_from_x(y - x11_screen_map().origin_y); }

}  // namespace platform::x11
