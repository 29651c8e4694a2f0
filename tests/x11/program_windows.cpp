// Waits and looks through the stock X clients, and the shape through Xlib.
#include "program_windows.h"

#include <X11/extensions/shape.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace x11test {

// Polls the X server through the stock clients' text output and condenses the answers into values
// a test can compare. The waits share no state: each asks the server afresh every 10 ms until a
// window turns up or the tries run out, 500 here, about five seconds. The screenshot helper
// brackets its shot with two window lookups, and its picture can then go to the pixel counter.
unsigned long wait_for_viewable_window(const std::string& display, const std::string& title) {
    unsigned long found = 0;
    for (int i = 0; i < 500 && !found; ++i) {
        for (unsigned long id : windows_named(display, title))
            if (window_info(display, id)["Map State"] == "IsViewable") found = id;
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return found;
}

std::vector<XRectangle> shape_rectangles(Display* probe, unsigned long window, int kind) {
    int count = 0, ordering = 0;
    // Xlib allocates the array, so it is copied before XFree. A null result with count still 0
    // gives an empty vector.
    XRectangle* rects = XShapeGetRectangles(probe, window, kind, &count, &ordering);
    std::vector<XRectangle> out(rects, rects + count);
    if (rects) XFree(rects);
    return out;
}

StillShot screenshot_while_still(const std::string& display, unsigned long window) {
    StillShot still;
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto before = window_info(display, window);
        still.taken = take_screenshot(display, still.shot);
        if (!still.taken) return still;
        still.info = window_info(display, window);
        // Equal corners before and after mean the shot matches the position reported; a change in
        // size alone isn't noticed.
        if (before["Absolute upper-left X"] != still.info["Absolute upper-left X"] ||
            before["Absolute upper-left Y"] != still.info["Absolute upper-left Y"])
            continue;
        still.stood_still = true;
        still.x = std::stoi(still.info["Absolute upper-left X"]);
        still.y = std::stoi(still.info["Absolute upper-left Y"]);
        return still;
    }
    // Here taken is true but stood_still false: shot and info come from the last try, and x and y
    // remain 0.
    return still;
}

GroundCount count_ground(const Screenshot& shot, int x0, int y0, int w, int h) {
    GroundCount n;
    // Clipping keeps at() inside the picture: x0 = -10 with w = 30 reads columns 0 to 19.
    for (int y = std::max(y0, 0); y < std::min(y0 + h, shot.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, shot.width); ++x) {
            const uint32_t p = shot.at(x, y);
            // Only exact values match, so 0xfefefe counts as other.
            if (p == 0xffffff)
                ++n.white;
            else if (p == 0)
                ++n.black;
            else
                ++n.other;
        }
    return n;
}

bool start_xev(ChildProcess& xev, const std::string& display, const std::string& geometry) {
    if (!start_child(xev, display, {"/usr/bin/xev", "-geometry", geometry, "-event", "button"})) return false;
    for (int i = 0; i < 200 && !xev_window_shown(display); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // True even if the window never showed, so callers check xev_window_shown themselves.
    return true;
}

bool xev_window_shown(const std::string& display) { return !windows_named(display, "Event Tester").empty(); }

}  // namespace x11test
