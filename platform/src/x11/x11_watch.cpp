// Under a window manager the active window is _NET_ACTIVE_WINDOW on the
// root, fullscreen when its _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN;
// both are watched through property events (the active window's own
// structure events tell of its moves). Without one, nothing is "active":
// a mapped window of another program that covers the whole program screen
// above our windows stands for it, watched through the root's structure
// events. The screen saver's notices come from MIT-SCREEN-SAVER where the
// server has it.
#include "x11/x11_watch.h"

#include "x11/x11_display.h"
#include "x11/x11_stack_guard.h"
#include "x11/x11_screen_map.h"
#include "x11/x11_surfaces.h"

#include <X11/Xatom.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <cstring>

namespace platform::x11 {
namespace {

struct Answer {
    bool foreign = false;
    std::uintptr_t id = 0;
    platform::backend::Rect rect{0, 0, 0, 0};
};

struct WatchState {
    Atom active = 0, wm_check = 0, fullscreen = 0, window_type = 0, type_desktop = 0;
    bool window_manager = false;
    Window followed = 0;  // the other program's window whose events we asked for
    long root_mask = -1;  // what the root was last asked for
    bool has_saver = false;
    int saver_event_base = 0;
    bool blanked = false;
    Answer answer;
};

WatchState watch;

bool ours(Window window) {
    if (window == 0) return false;
    if (x11_surface_of_window(window)) return true;
    for (const X11Surface* s : x11_stack())
        if (s->frame == window) return true;
    return false;
}

// A 32-bit property's items, at most `max`; the count read.
int read_longs(Window window, Atom property, Atom type, unsigned long* out, int max) {
    X11Connection& c = x11();
    Atom got_type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c.display, window, property, 0, max, False, type, &got_type, &format, &count,
                           &after, &data) != Success ||
        !data) {
        return 0;
    }
    int n = 0;
    if (format == 32 && got_type == type)
        for (; n < static_cast<int>(count) && n < max; ++n)
            out[n] = reinterpret_cast<unsigned long*>(data)[n];
    XFree(data);
    return n;
}

bool has_atom(Window window, Atom property, Atom wanted) {
    unsigned long atoms[32];
    const int n = read_longs(window, property, XA_ATOM, atoms, 32);
    return std::find(atoms, atoms + n, wanted) != atoms + n;
}

// The root's events we ask for. Without a window manager, a window that
// comes to cover ours is heard from our own windows' visibility; the root's
// structure events, which tell when it goes, are asked for only while one
// covers the screen: each move of our own override-redirect windows would
// come back as one, a wake-up more at every tick.
void select_root_events() {
    X11Connection& c = x11();
    long mask = PropertyChangeMask;
    if (!watch.window_manager && watch.answer.foreign) mask |= SubstructureNotifyMask;
    if (mask == watch.root_mask) return;
    watch.root_mask = mask;
    XSelectInput(c.display, c.root, mask);
}

void look_for_window_manager() {
    X11Connection& c = x11();
    unsigned long check = 0;
    watch.window_manager = read_longs(c.root, watch.wm_check, XA_WINDOW, &check, 1) == 1 && check != 0;
    select_root_events();
}

// The window's rectangle on the root, in X pixels, its border included;
// false when it is gone.
bool root_rect(Window window, int& x, int& y, int& width, int& height, bool& viewable) {
    X11Connection& c = x11();
    XWindowAttributes a;
    if (!XGetWindowAttributes(c.display, window, &a)) return false;
    Window child = 0;
    if (!XTranslateCoordinates(c.display, window, c.root, 0, 0, &x, &y, &child)) return false;
    x -= a.border_width;
    y -= a.border_width;
    width = a.width + 2 * a.border_width;
    height = a.height + 2 * a.border_width;
    viewable = a.map_state == IsViewable && a.c_class == InputOutput;
    return true;
}

// The same for a child of the root, whose attributes already place it
// there: one request instead of two.
bool top_rect(Window window, int& x, int& y, int& width, int& height, bool& viewable) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x11().display, window, &a)) return false;
    x = a.x;
    y = a.y;
    width = a.width + 2 * a.border_width;
    height = a.height + 2 * a.border_width;
    viewable = a.map_state == IsViewable && a.c_class == InputOutput;
    return true;
}

platform::backend::Rect program_rect(int x, int y, int width, int height) {
    return platform::backend::Rect{x11_from_root_x(x), x11_from_root_y(y), x11_from_root_x(x + width),
                                   x11_from_root_y(y + height)};
}

void follow(Window window) {
    X11Connection& c = x11();
    if (window == watch.followed) return;
    if (watch.followed != 0) XSelectInput(c.display, watch.followed, NoEventMask);
    watch.followed = window;
    if (window != 0) XSelectInput(c.display, window, PropertyChangeMask | StructureNotifyMask);
}

Answer active_under_window_manager() {
    X11Connection& c = x11();
    Answer a;
    unsigned long active = 0;
    if (read_longs(c.root, watch.active, XA_WINDOW, &active, 1) != 1 || active == 0 || ours(active) ||
        has_atom(active, watch.window_type, watch.type_desktop)) {
        follow(0);
        return a;
    }
    follow(active);
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
    if (!root_rect(active, x, y, width, height, viewable)) return a;
    a.foreign = true;
    a.id = active;
    if (has_atom(active, c.atoms.net_wm_state, watch.fullscreen) && viewable) {
        a.rect = program_rect(x, y, width, height);
    } else {
        // Not fullscreen: what it covers never counts as the whole screen, even
        // a maximized window's (its frame's caption lies outside).
        const platform::backend::Rect r = program_rect(x, y, width, height);
        a.rect = platform::backend::Rect{r.left, r.top, r.right, std::max(r.top, r.bottom - 1)};
    }
    return a;
}

Answer covering_window() {
    X11Connection& c = x11();
    Answer a;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(c.display, c.root, &root, &parent, &children, &count)) return a;
    const ScreenMap& m = x11_screen_map();
    const int left = m.origin_x, top = m.origin_y;
    const int right = left + m.width * m.scale, bottom = top + m.height * m.scale;
    // Topmost first, down to our own top window: what lies below the
    // character (a window standing in for the desktop) is not in front of
    // it. With no window of ours yet, nothing is: ours will be made on top.
    unsigned top_of_ours = 0;
    bool any_ours = false;
    for (unsigned i = count; i-- > 0 && !any_ours;)
        if (ours(children[i])) {
            top_of_ours = i;
            any_ours = true;
        }
    for (unsigned i = count; any_ours && i-- > top_of_ours + 1;) {
        int x = 0, y = 0, width = 0, height = 0;
        bool viewable = false;
        if (!top_rect(children[i], x, y, width, height, viewable) || !viewable) continue;
        if (x <= left && y <= top && x + width >= right && y + height >= bottom) {
            a.foreign = true;
            a.id = children[i];
            a.rect = program_rect(x, y, width, height);
            break;
        }
    }
    if (children) XFree(children);
    return a;
}

bool look_again(platform::backend::Event& out) {
    const Answer before = watch.answer;
    watch.answer = watch.window_manager ? active_under_window_manager() : covering_window();
    const Answer& a = watch.answer;
    select_root_events();
    if (a.foreign == before.foreign && a.id == before.id &&
        std::memcmp(&a.rect, &before.rect, sizeof a.rect) == 0)
        return false;
    out.kind = platform::backend::EventKind::ForegroundChanged;
    return true;
}

bool screen_moved(const ScreenMap& before) {
    const ScreenMap& now = x11_screen_map();
    return now.width != before.width || now.height != before.height || now.origin_x != before.origin_x ||
           now.origin_y != before.origin_y;
}

}  // namespace

void x11_watch_init() {
    X11Connection& c = x11();
    watch = WatchState{};
    Atom* atoms[] = {&watch.active, &watch.wm_check, &watch.fullscreen, &watch.window_type,
                     &watch.type_desktop};
    char* names[] = {const_cast<char*>("_NET_ACTIVE_WINDOW"), const_cast<char*>("_NET_SUPPORTING_WM_CHECK"),
                     const_cast<char*>("_NET_WM_STATE_FULLSCREEN"), const_cast<char*>("_NET_WM_WINDOW_TYPE"),
                     const_cast<char*>("_NET_WM_WINDOW_TYPE_DESKTOP")};
    Atom got[5] = {};
    XInternAtoms(c.display, names, 5, False, got);
    for (int i = 0; i < 5; ++i) *atoms[i] = got[i];
    look_for_window_manager();
    platform::backend::Event ignored;
    look_again(ignored);
    int error_base = 0;
    watch.has_saver = XScreenSaverQueryExtension(c.display, &watch.saver_event_base, &error_base);
    if (watch.has_saver) {
        XScreenSaverSelectInput(c.display, c.root, ScreenSaverNotifyMask);
        if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
            if (XScreenSaverQueryInfo(c.display, c.root, info)) watch.blanked = info->state == ScreenSaverOn;
            XFree(info);
        }
    }
}

void x11_watch_release() {
    watch = WatchState{};
    x11_stack_guard_release();
}

bool x11_watch_note_event(XEvent& event, platform::backend::Event& out) {
    X11Connection& c = x11();
    const ScreenMap before = x11_screen_map();
    if (x11_screen_map_note_event(event)) {
        if (!screen_moved(before)) return false;
        out.kind = platform::backend::EventKind::DisplayChanged;
        return true;
    }
    if (watch.has_saver && event.type == watch.saver_event_base + ScreenSaverNotify) {
        const auto& notice = reinterpret_cast<const XScreenSaverNotifyEvent&>(event);
        const bool blanked = notice.state != ScreenSaverOff;
        if (blanked == watch.blanked) return false;
        watch.blanked = blanked;
        out.kind = platform::backend::EventKind::BlankChanged;
        return true;
    }
    switch (event.type) {
    case VisibilityNotify:
        if (!watch.window_manager && event.xvisibility.state != VisibilityUnobscured &&
            ours(event.xvisibility.window))
            return look_again(out);
        return false;
    case PropertyNotify:
        if (event.xproperty.window == c.root && event.xproperty.atom == watch.wm_check) {
            look_for_window_manager();
            if (watch.window_manager) follow(0);
            return look_again(out);
        }
        if (event.xproperty.window == c.root && event.xproperty.atom == watch.active) return look_again(out);
        if (event.xproperty.window == watch.followed && event.xproperty.atom == c.atoms.net_wm_state)
            return look_again(out);
        return false;
    case ConfigureNotify:
        if (x11_note_frame_configured(event.xconfigure.window)) return false;
        if (event.xconfigure.window == watch.followed ||
            (!watch.window_manager && !ours(event.xconfigure.window)))
            return look_again(out);
        return false;
    case MapNotify:
    case UnmapNotify:
    case DestroyNotify: {
        // The window the notice is about, not the one it was sent to.
        const Window about = event.type == MapNotify     ? event.xmap.window
                             : event.type == UnmapNotify ? event.xunmap.window
                                                         : event.xdestroywindow.window;
        if (event.type != MapNotify && x11_note_frame_gone(about)) return false;
        if (event.type != DestroyNotify && x11_note_frame_mapped(about, event.type == MapNotify))
            return false;
        if (X11Surface* s = x11_surface_of_window(about)) {
            x11_note_mapped(about, event.type == MapNotify);
            // Mapped by a window manager that frames nothing: ours go under it now.
            if (event.type == MapNotify && s->frame == 0) x11_note_reparent(about, c.root);
            return false;
        }
        if (about == watch.followed || (!watch.window_manager && !ours(about))) {
            if (event.type == DestroyNotify && about == watch.followed) watch.followed = 0;
            return look_again(out);
        }
        return false;
    }
    default: return false;
    }
}

bool x11_foreign_active(std::uintptr_t* id, platform::backend::Rect* rect) {
    // Without a window manager the answer depends on where our own windows
    // stand, which no event of another program's tells: asked afresh.
    if (!watch.window_manager && !x11().lost) {
        platform::backend::Event ignored;
        look_again(ignored);
    }
    if (!watch.answer.foreign) return false;
    *id = watch.answer.id;
    *rect = watch.answer.rect;
    return true;
}

bool x11_screen_blanked() { return watch.blanked; }

bool x11_window_manager_running() { return watch.window_manager; }

}  // namespace platform::x11
