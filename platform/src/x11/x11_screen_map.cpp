// The program's screen on the X screen: which monitor (RandR) and what
// scale (the environment, Xft.dpi).
#include "x11/x11_screen_map.h"

#include "x11/x11_display.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {
namespace {

constexpr int kMaxScale = 8;
constexpr int kMaxMonitors = 16;

ScreenMap map;

// A whole number from 1 up, or 0 when the text is not one.
int whole_number(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    // Blanks after the number are allowed, anything else is not: "2 " gives 2, while "1.5" stops
    // at the dot and gives 0.
    const long value = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (!end || *end || value < 1) return 0;
    // Capped while still a long, so the cast to int cannot overflow: 12 gives 8, and so does a
    // number too long for strtol.
    return static_cast<int>(std::min<long>(value, kMaxScale));
}

// The value of "Xft.dpi:" in the resource text, 0 when none.
double xft_dpi(const char* resources) {
    if (!resources) return 0;
    static const char key[] = "Xft.dpi:";
    for (const char* line = resources; line && *line;) {
        while (*line == ' ' || *line == '\t') ++line;
        // The key must start the line, leading blanks aside. strtod skips the blanks after the
        // colon and gives 0 when no number follows, which the caller takes as no dpi.
        if (std::strncmp(line, key, sizeof key - 1) == 0) return std::strtod(line + sizeof key - 1, nullptr);
        line = std::strchr(line, '\n');
        if (line) ++line;
    }
    return 0;
}

}  // namespace

const ScreenMap& x11_screen_map() { return map; }

int x11_from_x(int length) {
    const int s = map.scale;
    // Integer division rounds towards zero, so negative lengths are rounded by hand: at scale 2,
    // -1 gives -1 and -3 gives -2. Plain division would put -1 in pixel 0.
    return length >= 0 ? length / s : -((-length + s - 1) / s);
}

int x11_choose_monitor(const MonitorBox* monitors, int count) {
    int at_origin = -1, first = -1;
    for (int i = 0; i < count; ++i) {
        const MonitorBox& m = monitors[i];
        if (m.width <= 0 || m.height <= 0) continue;
        if (m.primary) return i;
        if (at_origin < 0 && m.x == 0 && m.y == 0) at_origin = i;
        if (first < 0) first = i;
    }
    return at_origin >= 0 ? at_origin : first;
}

int x11_scale_from(const char* zumpley_scale, const char* gdk_scale, const char* resources) {
    // A value that is not a whole number from 1 counts as unset, so the next source decides.
    if (int s = whole_number(zumpley_scale)) return s;
    if (int s = whole_number(gdk_scale)) return s;
    const double dpi = xft_dpi(resources);
    if (dpi <= 0) return 1;
    // Halves round up: 144 dpi is 1.5 steps and gives 2, 120 dpi gives 1.
    return std::clamp(static_cast<int>(dpi / 96.0 + 0.5), 1, kMaxScale);
}

void x11_screen_map_init(int scale) {
    map = ScreenMap{};
    // Set before the update below, which divides the monitor's size by it.
    map.scale = std::clamp(scale, 1, kMaxScale);
    X11Connection& c = x11();
    if (c.display && !c.lost && c.has_randr)
        XRRSelectInput(c.display, c.root,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    x11_screen_map_update();
}

bool x11_screen_map_note_event(XEvent& event) {
    X11Connection& c = x11();
    if (!c.has_randr) return false;
    // The server assigns an extension's event numbers at run time, so they are compared relative
    // to RandR's base.
    const int type = event.type - c.randr_event_base;
    if (type != RRScreenChangeNotify && type != RRNotify) return false;
    XRRUpdateConfiguration(&event);  // Xlib's own idea of the root's size
    x11_screen_map_update();
    return true;
}

void x11_screen_map_update() {
    X11Connection& c = x11();
    if (!c.display || c.lost) return;
    // The whole root window serves when RandR is absent or reports no monitor with an area.
    MonitorBox box{0, 0, DisplayWidth(c.display, c.screen), DisplayHeight(c.display, c.screen), false};
    if (c.has_randr) {
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(c.display, c.root, True, &count);
        if (monitors) {
            MonitorBox boxes[kMaxMonitors];
            const int n = std::min(count, kMaxMonitors);
            for (int i = 0; i < n; ++i)
                boxes[i] = MonitorBox{monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height,
                                      monitors[i].primary != 0};
            const int chosen = x11_choose_monitor(boxes, n);
            if (chosen >= 0) box = boxes[chosen];
            XRRFreeMonitors(monitors);
        }
    }
    map.origin_x = box.x;
    map.origin_y = box.y;
    // Rounded down, so a leftover strip narrower than one program pixel stays outside the screen;
    // never below 1.
    map.width = std::max(1, box.width / map.scale);
    map.height = std::max(1, box.height / map.scale);
}

}  // namespace platform::x11
