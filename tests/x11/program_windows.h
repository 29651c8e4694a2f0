// What the whole-program tests look for on their server: the program's
// window once it shows, a window's shape, and a screenshot taken while the
// window stands still; and another program's window (xev) to stand below.
#pragma once

#include "x_clients.h"
#include "xvfb_server.h"

#include <X11/Xlib.h>

#include <map>
#include <string>
#include <vector>

namespace x11test {

// The first viewable top-level window with exactly this title, looked for
// for about five seconds; 0 when none showed.
unsigned long wait_for_viewable_window(const std::string& display, const std::string& title);

// The window's shape of the kind (ShapeBounding, ShapeInput) as the server holds it.
std::vector<XRectangle> shape_rectangles(Display* probe, unsigned long window, int kind);

// A screenshot with the window's place read just before and after it; a
// moving window is tried again, up to 20 times.
struct StillShot {
    bool taken = false;        // false: import failed
    bool stood_still = false;  // false: the window moved at every try
    Screenshot shot;
    std::map<std::string, std::string> info;  // xwininfo's fields after the shot
    int x = 0, y = 0;                         // the window's upper-left corner on the screen
};
StillShot screenshot_while_still(const std::string& display, unsigned long window);

// The white, the black and the other pixels of the shot in the w x h box
// at (x, y), the part of it off the screen left out: in display mode 0 the
// copied background, the root showing through, and the character.
struct GroundCount {
    int white = 0, black = 0, other = 0;
};
GroundCount count_ground(const Screenshot& shot, int x, int y, int w, int h);

// Starts xev with its window at the geometry ("WxH+X+Y"), reporting the
// clicks it gets, and waits up to two seconds for the window to show. False
// when xev did not start.
bool start_xev(ChildProcess& xev, const std::string& display, const std::string& geometry);
// Whether xev's window ("Event Tester") is on the server.
bool xev_window_shown(const std::string& display);

}  // namespace x11test
